#pragma once
// Where the keyboard focus goes when what held it closes or is rebuilt. A layer over the window
// (a page on top, an in-window dialog, a sheet) gives it back, as it goes, to the control that had
// it before; when that control is gone (its list was rebuilt meanwhile), to the control that now
// carries the same focus key; when no control carries it any more (its row was deleted), to the
// keyed control now in its place (its neighbour); else to the first control of the screen beneath.
//
//   setFocusKey(editButton, QStringLiteral("category/%1/edit").arg(id));  // the rebuilt one says the same
//   const FocusReturn back = FocusReturn::capture(screen);                  // as the layer opens
//   ...
//   back.restore();                                                        // as it closes
//
// A screen that rebuilds a list under the focus keeps it on the same control:
//
//   { FocusKeeper keep(list_); rebuild(); }
//
// A part that shows a loading view in place of its controls while it reads again (a table behind
// its progress bar, a panel's spinner) marks that view; the focus then waits on it through the read
// and comes back to the same control (or the one with its key) with the next content:
//
//   markAsLoadingView(loadingPage);
#include <QPointer>
#include <QString>
#include <QWidget>

class QStackedWidget;

namespace brumelo {

// Marks `widget` as the control a rebuild makes again under the same `key`.
void setFocusKey(QWidget* widget, const QString& key);
QString focusKey(const QWidget* widget);

// The first control inside `area` that Tab reaches, or null.
QWidget* firstTabStop(QWidget* area);

// Marks `label` as the title of the page it is on: the focus rests there, where a screen reader
// reads it, when the page has no control to take it.
void markAsPageTitle(QWidget* label);

// Marks `view` as what a part shows in place of its controls while it reads them again. A
// `FocusKeeper` that finds its control hidden behind it leaves the focus there and the next keeper
// of the part gives it back. Name the view (a reader says it while the focus waits there).
void markAsLoadingView(QWidget* view);

// Marks the pages of `stack` as where the focus goes inside `area` when what had it is gone: the
// first control of the page `stack` shows (the tab on show), never the chrome before it (a rail).
void setFocusHome(QWidget* area, QStackedWidget* stack);

// Focuses the first control inside `area` (inside its focus home's shown page when it has one);
// when there is none, its title; else `area` itself, so that its keys (Esc) still reach it.
void focusFirstControl(QWidget* area);

// Focuses the shown control inside `area` that carries `key` (showing it first when only its
// focus reveals it, as a row's buttons). False when there is none.
bool focusByKey(QWidget* area, const QString& key);

class FocusReturn {
 public:
  FocusReturn() = default;
  // The control that has the focus now; `fallback` is the screen whose first control takes the
  // focus when neither that control nor one with its key is there any more.
  static FocusReturn capture(QWidget* fallback);
  // The same for `widget`, which had the focus before it went somewhere else.
  static FocusReturn of(QWidget* widget, QWidget* fallback);

  // Gives the focus back. False when nothing could take it.
  bool restore() const;
  // The same for a layer that is going (an overlay): `fallback`, when given, stands for the screen
  // of capture. When the control is there but disabled for the moment (its screen redraws the
  // state that ends the layer after the layer does), the focus waits for it, on nothing, until the
  // end of this turn of the event loop, then falls back.
  void restoreSoon(QWidget* fallback = nullptr) const;

 private:
  QPointer<QWidget> widget_;
  QPointer<QWidget> window_;
  QPointer<QWidget> fallback_;
  QString key_;
  int place_ = -1;  // among the window's keyed Tab stops
};

// Remembers the control inside `area` that has the focus and, when it is destroyed, puts the
// focus on the control that carries its key by then, else on the control that now stands where it
// stood among the area's Tab stops (its neighbour, when it is gone), else on the first control of
// `area`, if a rebuild took it away meanwhile.
// When the control is hidden behind a loading view of `area` instead, the focus waits on that view:
// the next keeper of `area` that finds it still there takes the control over and gives the focus
// back to it (or to its key, or its neighbour) once the area shows content again. The wait ends
// with that next keeper (whatever the area shows then), or when the user moves the focus on; a
// read that never ends leaves the focus on the loading view, from where Tab goes on.
class FocusKeeper {
 public:
  explicit FocusKeeper(QWidget* area);
  ~FocusKeeper();
  FocusKeeper(const FocusKeeper&) = delete;
  FocusKeeper& operator=(const FocusKeeper&) = delete;

 private:
  QPointer<QWidget> area_;
  QPointer<QWidget> widget_;
  QString key_;
  int place_ = -1;  // among the area's Tab stops
};

}  // namespace brumelo
