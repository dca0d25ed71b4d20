#pragma once
// The one in-window dialog of every screen: a modal card laid over the whole window on a dimmed
// backdrop. It is a QDialog inside the window rather than a separate window, so a click beside the
// card can close it, the screenshot of the window shows it, and it dies with the window.
//
//   auto* dialog = new EntryDialog(screen, EntryDialog::Outside::closes);
//   dialog->setTitle(tr3(...));
//   dialog->body()->addWidget(label);
//   dialog->addButton(tr3("취소", ...), EntryDialog::Button::text);        // closes
//   dialog->addButton(tr3("삭제", ...), EntryDialog::Button::danger, del);  // closes, then runs del
//   dialog->open();
//
// A button always closes the dialog first and then runs its action, so an action may open the
// next dialog; a form's button that checks the input first stays open (`Press::staysOpen`) and its
// screen closes the dialog with done() once the answer is taken. Esc and a click beside the card
// close it without an action unless told otherwise. Enter presses the focused button, else the
// filled one.
// Shown with open(), the dialog deletes itself once closed and its action has run. To await the
// answer from a coroutine, hand it to `openAndWait` (core/dialog_wait.h) instead of opening it:
//
//   const std::optional<int> result = co_await openAndWait(dialog);   // the action ran already
//   if (result == QDialog::Accepted) ...                              // a button, not Esc
//
// the dialog then lives until the wait has read it.
#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

#include "core/router/focus_return.h"

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

namespace brumelo {

class EntryDialog : public QDialog {
  Q_OBJECT

 public:
  enum class Outside { closes, ignored };
  enum class Button { text, filled, danger, outlinedDanger, green, blue, dangerText };
  enum class Press { closes, staysOpen };

  EntryDialog(QWidget* context, Outside outside);

  // A large icon centred above the title.
  void setHeaderIcon(const QString& iconName, const QColor& color);
  // The title, after a small icon when one is named.
  void setTitle(const QString& title, const QString& iconName = {}, const QColor& iconColor = {});
  QVBoxLayout* body() const { return body_; }
  // Buttons go in one row at the right, or one under another at full width when stacked.
  void setButtonsStacked(bool stacked);
  QPushButton* addButton(const QString& text, Button kind, std::function<void()> action = {},
                         const QString& iconName = {}, Press press = Press::closes);
  // A card wider than the usual dialog's (a grid of choices).
  void setCardWidth(int width);
  // The control that has the focus when the dialog opens (else the filled button, else Cancel).
  void setFirstFocus(QWidget* widget) { firstFocus_ = widget; }
  // Adds a caption under the last button (stacked buttons only).
  void addButtonCaption(const QString& text);
  // What Esc does instead of closing without an action; an empty function makes Esc do nothing.
  void setEscapeAction(std::function<void()> action);

  QFrame* card() const { return card_; }
  QString titleText() const;

  // The label with user text shown as plain text, word-wrapped.
  static QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
  // A user's text (a store may be pasted at any length, with line breaks) on one line of at most
  // `lines` widths of the card's content, its middle left out when longer.
  static QString fitted(const QString& text, double lines = 0.6);

  // Closes and gives the keyboard focus back to where it was when the dialog opened.
  void done(int result) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Lets a closed dialog go once its action has run, unless a wait still reads it.
  void settle();
  void fitToWindow();

  Outside outside_;
  QFrame* card_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QVBoxLayout* header_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QVBoxLayout* stackedButtons_ = nullptr;
  QHBoxLayout* rowButtons_ = nullptr;
  QLabel* title_ = nullptr;
  bool stacked_ = false;
  int askedWidth_ = 0;
  bool escapeOverridden_ = false;
  std::function<void()> escapeAction_;
  FocusReturn returnFocus_;
  // The filled button: what Enter presses when the focus is on no button.
  QPointer<QPushButton> primary_;
  QPointer<QWidget> firstFocus_;
};

}  // namespace brumelo
