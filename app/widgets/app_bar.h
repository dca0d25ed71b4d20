#pragma once
// The bar at the top of every pushed page: a leading button (a back arrow or a cross, named by its
// tooltip) that runs the page's way out, the page's title, and trailing actions at the right.
// Esc pressed anywhere on the page presses the leading button: the one way a page goes back by
// key. A control that wants Esc for itself (a field clearing its text, a grid's editor) claims it
// with a ShortcutOverride; an in-window dialog or sheet over the page answers its own Esc.
//
//   auto* bar = new AppBar(this, tr3(this, "고정지출 설정", ...), AppBar::Leading::back, [this] { pop(); });
//   bar->addAction(makeIconButton(QStringLiteral("add"), color, tr3(this, "추가", ...), bar));
//   layout->addWidget(bar);
#include <QFrame>
#include <QString>
#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QShortcut;

namespace brumelo {

class AppBar : public QFrame {
  Q_OBJECT

 public:
  // back: an arrow named "뒤로" / "戻る" / "Back" (object name backButton);
  // close: a cross named "닫기" / "閉じる" / "Close" (object name closeButton).
  enum class Leading { none, back, close };

  AppBar(QWidget* page, const QString& title, Leading leading = Leading::back, std::function<void()> onLeading = {});

  QPushButton* leadingButton() const { return leading_; }
  // Whether Esc on the page presses the leading button (on unless turned off).
  void setEscapePressesLeading(bool on);
  QLabel* titleLabel() const { return title_; }
  void setTitle(const QString& title);
  // Adds `action` after the title and any earlier actions; the bar takes it over.
  void addAction(QWidget* action);

 private:
  QHBoxLayout* layout_;
  QPushButton* leading_ = nullptr;
  QShortcut* escape_ = nullptr;
  QLabel* title_;
};

}  // namespace brumelo
