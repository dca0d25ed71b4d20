#pragma once
// The calendar tab: the month card at the left (the month with its navigation, the grid of days
// marked by their spending against their allowance, the legend) and the selected day's expenses
// at the right. An expense opens in the entry screen; deleting one asks first.
#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

#include "widgets/confirm_dialog.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace brumelo {

class CalendarDayPanel;
class CalendarMonthGrid;
class CalendarViewModel;
class CategoryService;
class UnreadableRowsNote;

struct CalendarNavigation {
  std::function<void(const QString& location)> open;  // pushes a route without waiting for its answer
};

class DesktopCalendarScreen : public QWidget {
  Q_OBJECT

 public:
  using Confirm = std::function<QCoro::Task<std::optional<bool>>(QWidget* parent, ConfirmRequest request)>;

  DesktopCalendarScreen(std::shared_ptr<CalendarViewModel> viewModel, std::shared_ptr<const CategoryService> categories,
                        CalendarNavigation navigation, QWidget* parent = nullptr);
  ~DesktopCalendarScreen() override;

  CalendarViewModel& viewModel() const { return *viewModel_; }
  CalendarMonthGrid* grid() const { return grid_; }
  CalendarDayPanel* dayPanel() const { return dayPanel_; }
  QLabel* titleLabel() const { return title_; }
  QPushButton* previousButton() const { return previous_; }
  QPushButton* nextButton() const { return next_; }
  QWidget* monthPage() const;
  // The legend of the markers, or in a month without a budget the line that says so.
  QWidget* legend() const { return legend_; }
  QWidget* noBudgetLine() const { return noBudget_; }
  UnreadableRowsNote* unreadableNote() const { return unreadable_; }

  // Replaces the question before a delete (tests answer it themselves).
  void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }
  QCoro::Task<> confirmDelete(qint64 id);

  // "2026년 4월" in the interface language.
  static QString monthTitle(const QDate& month, const QWidget* context);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showState();
  QWidget* makeMonthCard();

  std::shared_ptr<CalendarViewModel> viewModel_;
  CalendarNavigation navigation_;
  Confirm confirm_;
  int listener_ = 0;
  bool shownOnce_ = false;
  QLabel* title_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QStackedWidget* monthPages_ = nullptr;
  QWidget* monthBusy_ = nullptr;
  QLabel* monthFailed_ = nullptr;
  CalendarMonthGrid* grid_ = nullptr;
  QWidget* legend_ = nullptr;
  UnreadableRowsNote* unreadable_ = nullptr;
  QWidget* noBudget_ = nullptr;
  CalendarDayPanel* dayPanel_ = nullptr;
};

}  // namespace brumelo
