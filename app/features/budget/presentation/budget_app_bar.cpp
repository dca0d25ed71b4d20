/*
 * Builds an AppBar with the back leading and moves the callback into it.
 */
#include "features/budget/presentation/budget_app_bar.h"

#include "widgets/app_bar.h"

namespace brumelo {

QFrame* makeBudgetAppBar(QWidget* page, const QString& title, std::function<void()> onBack) {
  return new AppBar(page, title, AppBar::Leading::back, std::move(onBack));
}

}  // namespace brumelo
