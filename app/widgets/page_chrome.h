#pragma once
// The pieces every pushed page is framed with: the app bar with its leading button (back arrow or
// cross) and title, an icon button named by its tooltip, the busy view and the error view with a
// retry button.
#include <QString>
#include <functional>

class QColor;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace brumelo {

struct PageAppBar {
  QFrame* bar;
  QHBoxLayout* layout;  // trailing buttons go after the title
  QPushButton* leading;
  QLabel* title;
};

// A 40-point text button showing a 24-point material icon; its name is its tooltip.
QPushButton* makeIconButton(const QString& icon, const QColor& color, const QString& name, QWidget* parent);

// The bar with a leading button (object name `leadingName`) that runs `onLeading`, and the title.
PageAppBar makeAppBar(QWidget* page, const QString& leadingIcon, const QString& leadingName,
                      const QString& leadingTooltip, const QString& title, std::function<void()> onLeading);

// A busy indicator in the middle.
QWidget* makeBusyView(QWidget* parent);

struct PageErrorView {
  QWidget* view;
  QLabel* message;  // plain text, centred, in the error colour
  QPushButton* retry;
};
// An error icon, the message and the button "다시 시도" / "再試行" / "Retry", centred.
PageErrorView makeErrorView(QWidget* parent);

}  // namespace brumelo
