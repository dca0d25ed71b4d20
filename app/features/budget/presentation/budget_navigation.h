#pragma once
// How the budget screens move between pages. The composition root fills it from the router, so the
// screens need not know it; a test records the moves instead.
#include <QCoroTask>
#include <QString>
#include <functional>

namespace brumelo {

struct BudgetNavigation {
  // Replaces the page stack with the page of a location.
  std::function<void(const QString& location)> go;
  // Opens a page on top; the task completes when that page has closed.
  std::function<QCoro::Task<>(const QString& location)> push;
  // Closes the current page.
  std::function<void()> pop;
};

}  // namespace brumelo
