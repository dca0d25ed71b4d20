#pragma once
// Small pieces pages are framed with: an icon button named by its tooltip and the busy view. The
// app bar is widgets/app_bar.h, the error view widgets/error_view.h, the empty state
// widgets/empty_state.h.
#include <QString>

class QColor;
class QPushButton;
class QWidget;

namespace brumelo {

// A 40-point text button showing a 24-point material icon; its name is its tooltip.
QPushButton* makeIconButton(const QString& icon, const QColor& color, const QString& name, QWidget* parent);

// A busy indicator in the middle, named; a loading view (`markAsLoadingView`), where the focus
// waits for a control its page hides while it reads again.
QWidget* makeBusyView(QWidget* parent);

}  // namespace brumelo
