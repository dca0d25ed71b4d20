#pragma once
// One year's spending as twelve stacked monthly bars with the year's total and a legend, under a
// title line with the year menu. It reads through its source, reloads when it is given another
// year and whenever the expense data grow, and shows only its newest load; drawn again for the same
// year (new data, a theme) it keeps its scroll position and the keyboard's month. A click on a month's
// bar opens that month's category sheet. It serves any page that embeds it, and draws again in the
// new colours when the theme changes.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "core/result.h"
#include "features/statistics/domain/yearly_category_expense_entity.h"
#include "features/statistics/presentation/latest_query.h"
#include "widgets/look_watch.h"

class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace brumelo {

class BottomSheet;
class YearlyBarsView;
class YearlyChartSource;

class YearlyExpenseBarChart : public QWidget {
  Q_OBJECT
 public:
  YearlyExpenseBarChart(std::unique_ptr<YearlyChartSource> source, int year, QWidget* parent = nullptr);
  ~YearlyExpenseBarChart() override;

  int year() const { return year_; }
  // Shows another year: loads it.
  void setYear(int year);
  // Loads the shown year again.
  void reload();

  // The entity shown, none while loading, after a failure or before the first load.
  const YearlyCategoryExpenseEntity* shownEntity() const;
  const std::vector<int>& selectableYears() const { return years_; }
  YearlyBarsView* barsView() const { return bars_; }
  QScrollArea* chartArea() const { return area_; }
  BottomSheet* openSheet() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void draw();
  QWidget* dataView(const YearlyCategoryExpenseEntity& entity);
  QWidget* stateView(const QString& icon, const QString& text);
  void openMonth(int monthIndex);
  void scrollToCurrentMonth();
  void fillYearMenu();
  void openYearMenu();
  void paintTitleIcon();
  // Draws again in the theme in force.
  void restyle();

  std::unique_ptr<YearlyChartSource> source_;
  int year_;
  LatestQuery<Result<YearlyCategoryExpenseEntity>> load_;
  std::vector<int> years_;
  QToolButton* yearButton_;
  QMenu* yearMenu_;
  QLabel* titleIcon_;
  QWidget* body_ = nullptr;
  YearlyBarsView* bars_ = nullptr;
  QScrollArea* area_ = nullptr;
  QPointer<BottomSheet> sheet_;
  bool scrollPending_ = false;
  int drawnYear_ = 0;  // the year of the bars on screen, 0 without bars
  LookWatch look_;
};

}  // namespace brumelo
