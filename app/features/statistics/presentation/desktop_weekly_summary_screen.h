#pragma once
// The page of /stats/weekly: one Monday-to-Sunday week with a header to move between weeks, the
// total against the week before, the daily bars and the largest categories. A picked day opens
// that day's expenses in a bottom sheet.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/clock.h"
#include "core/currency/currency_formatter.h"
#include "features/statistics/presentation/daily_expense_sheet.h"
#include "features/statistics/presentation/weekly_summary_port.h"
#include "widgets/bottom_sheet.h"
#include "widgets/look_watch.h"

class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace brumelo {

class BottomSheet;
class ClickCard;
class ErrorView;
class WeeklyBarChart;

struct WeeklySummaryScreenContext {
  CurrencyFormatter formatter;
  CategoryLookup categories;
  Clock clock;
  std::function<void()> pop;
};

class DesktopWeeklySummaryScreen : public QWidget {
  Q_OBJECT

 public:
  DesktopWeeklySummaryScreen(WeeklySummaryPort port, WeeklySummaryScreenContext context, QWidget* parent = nullptr);

  QPushButton* previousButton() const { return previous_; }
  QPushButton* nextButton() const { return next_; }
  ClickCard* weekHeader() const { return header_; }
  WeeklyBarChart* barChart() const { return chart_; }
  ErrorView* errorView() const { return error_; }
  BottomSheet* openSheet() const { return sheet_; }
  bool isSheetOpen() const { return sheetOpen_; }

 protected:
  // A theme change draws the page again in the new colours.
  void changeEvent(QEvent* event) override;

 private:
  void render(const WeeklySummaryUiState& state, bool published);
  QWidget* buildLoaded(const WeeklySummaryLoaded& loaded);
  QWidget* buildHeader(const WeeklySummaryLoaded& loaded, QWidget* parent);
  void openDaySheet(const WeeklySummaryLoaded& loaded);
  // Sent after the current event: a click may come from a widget that the new state replaces.
  void post(WeeklySummaryIntent intent);

  WeeklySummaryPort port_;
  WeeklySummaryScreenContext context_;
  ProviderSubscription subscription_;
  QStackedWidget* pages_;
  ErrorView* error_;
  QScrollArea* scroll_;
  QPointer<QWidget> content_;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  ClickCard* header_ = nullptr;
  WeeklyBarChart* chart_ = nullptr;
  QPointer<BottomSheet> sheet_;
  bool sheetOpen_ = false;
  LookWatch look_;
};

}  // namespace brumelo
