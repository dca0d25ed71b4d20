#pragma once
// The frame of a page reached from another: an app bar whose back arrow Esc also presses (the bar's own), over a
// scrolling body that fills the rest. The caller puts its content into the scroll area.
//
//   QScrollArea* scroll = addBackBarPage(this, title, onBack);
//   scroll->setWidget(content);
#include <QString>
#include <functional>

class QScrollArea;
class QWidget;

namespace brumelo {

QScrollArea* addBackBarPage(QWidget* screen, const QString& title, std::function<void()> onBack);

}  // namespace brumelo
