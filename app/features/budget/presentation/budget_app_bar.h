#pragma once
// The bar at the top of the budget screens: a back arrow and the page's title.
#include <QString>
#include <functional>

class QFrame;
class QWidget;

namespace brumelo {

QFrame* makeBudgetAppBar(QWidget* page, const QString& title, std::function<void()> onBack);

}  // namespace brumelo
