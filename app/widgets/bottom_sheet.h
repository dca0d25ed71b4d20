#pragma once
// A panel that rises from the bottom of the window over a dimmed backdrop, for a choice that
// belongs to the page underneath (a day, an icon, a filter). It is modal: Tab goes round the
// sheet's own controls and never reaches the page; Esc or a click on the backdrop dismisses it
// (the page's own Esc does not see the key). Enter presses the focused button, and Up and Down
// move between the sheet's buttons, its options. When it goes, the keyboard focus returns to where
// it was (core/router/focus_return.h), and the sheet deletes itself.
//
//   auto* sheet = new BottomSheet(this);
//   sheet->setTitle(tr3(this, "결제일 선택", ...));
//   sheet->body()->addWidget(grid);
//   connect(cell, &QPushButton::clicked, sheet, [sheet, day] { choose(day); sheet->finish(); });
//   sheet->open(firstCell);
//
// A sheet with an answer keeps it in a subclass (or a captured variable) and calls finish();
// `closed` follows every way of closing, also the window's.
#include <QPointer>
#include <QWidget>

#include "core/router/focus_return.h"

class QLabel;
class QVBoxLayout;

namespace brumelo {

class BottomSheet : public QWidget {
  Q_OBJECT

 public:
  // Covers the window of `context`; hidden until open().
  explicit BottomSheet(QWidget* context);
  ~BottomSheet() override;

  // The surface with rounded top corners and a drag handle, and the column of its content.
  QWidget* panel() const { return panel_; }
  QVBoxLayout* body() const { return body_; }
  // A bold title at the top of the content.
  QLabel* setTitle(const QString& title);
  // A fixed panel height (0: as high as the content wants, at most the window's height).
  void setPanelHeight(int height);
  // A panel whose height follows the window: it opens at `initial` of the window's height and its
  // handle drags it between `minimum` and `maximum` (fractions of the window's height).
  void setPanelHeightFraction(double initial, double minimum, double maximum);
  double panelHeightFraction() const { return heightFraction_; }
  // The narrowest the panel gets while the window is wider (Metrics::sheetMaxWidth unless set);
  // it is wider when its content wants more.
  void setPanelMinimumWidth(int width);

  // Shows the sheet and gives the focus to `firstFocus` (or the sheet's first control).
  void open(QWidget* firstFocus = nullptr);
  // Closes the sheet; the focus returns to where it was when it opened. Idempotent.
  void finish();
  // Closes without an answer (as Esc and the backdrop do).
  void dismiss();
  bool isFinished() const { return finished_; }

 signals:
  // Once, as the sheet closes, after the answer was kept.
  void closed();
  void dismissed();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  friend class SheetSurface;
  void place();
  // A drag on the handle by `dy` pixels (down is positive); only for a panel with fractions.
  void dragHandle(int dy);

  QWidget* panel_;
  QVBoxLayout* body_;
  QPointer<QWidget> context_;
  FocusReturn previousFocus_;
  int panelHeight_ = 0;
  int panelMinimumWidth_ = 0;
  bool finished_ = false;
  double heightFraction_ = 0;  // 0: no fraction, the fixed or wanted height
  double minimumFraction_ = 0;
  double maximumFraction_ = 0;
};

}  // namespace brumelo
