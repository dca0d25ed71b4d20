/*
 * Fetches one period's category analysis through a loader and lays it out as a page of widgets.
 * The constructor starts the first load, load() lets readInto() fill analysis_, and buildContent()
 * draws from that stored value without fetching again. Going back and opening a category both
 * leave through the callbacks in navigation_.
 */
#include "features/statistics/presentation/desktop_category_analysis_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/async.h"
#include "features/statistics/domain/category_chart_model.h"
#include "features/statistics/domain/date_range_helper.h"
#include "features/statistics/presentation/category_analysis_card.h"
#include "features/statistics/presentation/category_donut.h"
#include "features/statistics/presentation/period_chips.h"
#include "features/statistics/presentation/stats_links.h"
#include "features/statistics/presentation/stats_page_column.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/theme_metrics.h"
#include "widgets/empty_state.h"
#include "widgets/plain_label.h"

namespace brumelo {
namespace {

constexpr int kDonutWidth = 320;

}  // namespace

// The title is translated through parent because this widget is not yet constructed while the base
// is set up. The pop lambda captures only this: navigation_ is initialised after the base, so the
// lambda must not run before then. load() comes last since it calls loader_, and from a
// constructor it resolves to this class's override.
DesktopCategoryAnalysisScreen::DesktopCategoryAnalysisScreen(Loader loader, CurrencyFormatter formatter,
                                                             Navigation navigation, QWidget* parent)
    : PeriodPage(
          tr3(parent, "카테고리 분석", "カテゴリー分析", "Category Analysis"), [this] { navigation_.pop(); }, parent),
      loader_(std::move(loader)),
      formatter_(std::move(formatter)),
      navigation_(std::move(navigation)) {
  setObjectName(QStringLiteral("DesktopCategoryAnalysisScreen"));
  scrollArea()->setObjectName(QStringLiteral("categoryAnalysisScroll"));
  runGuarded(load());
}

QCoro::Task<> DesktopCategoryAnalysisScreen::load() {
  return readInto(loader_(period()), analysis_, QStringLiteral("Category analysis"));
}

// Needs analysis_ to hold a value, which is what hasContent() reports. The page is returned
// without a parent, so the caller has to take it over.
QWidget* DesktopCategoryAnalysisScreen::buildContent() {
  const AppColors& colors = AppColors::of(this);
  const CategoryAnalysisEntity& analysis = *analysis_;
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("categoryAnalysisContent"));
  QVBoxLayout* layout = makeStatsPageColumn(page);
  QWidget* column = layout->parentWidget();

  auto* chips = makePeriodChips(column);
  layout->addWidget(chips);
  QLabel* range = makePlainLabel(DateRangeHelper::formatRange({analysis.startDate, analysis.endDate}),
                                 Metrics::textSmall, QFont::Normal, colors.textSecondary(), column);
  range->setObjectName(QStringLiteral("periodLine"));
  layout->addWidget(range);

  auto* totalBox = new QVBoxLayout;
  totalBox->setSpacing(Metrics::spaceXs);
  totalBox->addWidget(makePlainLabel(tr3(this, "총 지출", "合計支出", "Total Spent"), Metrics::textBody, QFont::Normal,
                                     colors.textSecondary(), column));
  QLabel* total = makePlainLabel(formatter_.format(analysis.totalAmount), Metrics::textFigureLarge, QFont::Bold,
                                 colors.textPrimary(), column);
  total->setObjectName(QStringLiteral("analysisTotal"));
  totalBox->addWidget(total);
  layout->addLayout(totalBox);

  // hasContent() is also true for a period without categories, so that case is drawn here, below
  // the chips and the total, and another period can still be chosen.
  if (analysis.categories.empty()) {
    layout->addWidget(new EmptyState(QStringLiteral("pie_chart"),
                                     tr3(this, "선택한 기간에 지출이 없습니다", "選択した期間に支出がありません",
                                         "No expenses in the selected period"),
                                     {}, column));
    layout->addStretch(1);
    return page;
  }
  auto* row = new QHBoxLayout;
  row->setSpacing(Metrics::spaceXxl);
  auto* donut = new CategoryDonut(analysis.categories, column);
  donut->setFixedWidth(kDonutWidth);
  row->addWidget(donut, 0, Qt::AlignTop);
  auto* list = new QVBoxLayout;
  list->setSpacing(Metrics::spaceM);
  list->addWidget(makePlainLabel(tr3(this, "카테고리별 지출", "カテゴリー別支出", "Spending by Category"),
                                 Metrics::textTitle, QFont::Bold, colors.textPrimary(), column));
  for (std::size_t i = 0; i < analysis.categories.size(); ++i) {
    const CategoryAnalysisItem& item = analysis.categories[i];
    // The colour comes from the position in the list, not from the category, so a change of order
    // recolours the cards.
    auto* card = new CategoryAnalysisCard(item, analysisCategoryColor(i), formatter_, column);
    // Built now and captured by value: item refers into analysis_, which a later load can replace
    // while the card still exists.
    const QString location = categoryDetailLocation(item.categoryId);
    connect(card, &ClickCard::clicked, this, [this, location] { navigation_.push(location); });
    list->addWidget(card);
  }
  // Takes up the height left over when the donut is taller than the cards, so the cards keep to
  // the top.
  list->addStretch(1);
  row->addLayout(list, 1);
  layout->addLayout(row);
  layout->addStretch(1);
  return page;
}

}  // namespace brumelo

#include "moc_desktop_category_analysis_screen.cpp"
