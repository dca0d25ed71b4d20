/*
 * Loads one category's daily amounts for the chosen period and shows them as a total, a chart and
 * a list of days. The constructor puts the icon and the empty view in place before it starts the
 * first load; load() fills days_ through readInto(), and buildContent() derives all three parts
 * from that one vector. setCategory() changes only the app bar and leaves the loaded days alone.
 */
#include "features/statistics/presentation/desktop_category_detail_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "core/async.h"
#include "core/saturating_add.h"
#include "features/statistics/presentation/category_daily_chart.h"
#include "features/statistics/presentation/period_chips.h"
#include "features/statistics/presentation/stats_page_column.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/app_bar.h"
#include "widgets/category_icon.h"
#include "widgets/empty_state.h"
#include "widgets/plain_label.h"

namespace brumelo {
namespace {

// Stretch factors of the two columns. With 1000 pixels to share, the gap of 32 leaves 968, of
// which the chart column gets about 581 and the list about 387, as long as the minimum widths
// allow it.
constexpr int kDetailChartShare = 3;
constexpr int kDetailListShare = 2;
constexpr int kDetailRowGap = 32;

}  // namespace

// The base receives a lambda that looks up pop_ when it runs, because pop_ is initialised only
// after the base. The callback therefore must not fire during the base's construction.
DesktopCategoryDetailScreen::DesktopCategoryDetailScreen(Category category, Loader loader, CurrencyFormatter formatter,
                                                         std::function<void()> pop, QWidget* parent)
    : PeriodPage(
          category.name, [this] { pop_(); }, parent),
      loader_(std::move(loader)),
      formatter_(std::move(formatter)),
      pop_(std::move(pop)) {
  setObjectName(QStringLiteral("DesktopCategoryDetailScreen"));
  // The category's icon stands before its name.
  mark_ = new CategoryIconSmall(category.icon, Metrics::icon, appBar());
  // Inserting at the title's own index pushes the title one place to the right. The cast gives
  // null for a layout that is not a box, and the icon is then not inserted.
  if (auto* row = qobject_cast<QBoxLayout*>(appBar()->layout()))
    row->insertWidget(row->indexOf(appBar()->titleLabel()), mark_);
  // hasContent() is false for a read that returned no days at all, so that case needs a view of
  // its own. Days that are all zero do count as content and are handled in buildDayList().
  setEmptyView(new EmptyState(QStringLiteral("show_chart"),
                              tr3(this, "선택한 기간에 지출이 없습니다", "選択した期間に支出がありません",
                                  "No expenses in the selected period"),
                              {}, this));
  scrollArea()->setObjectName(QStringLiteral("categoryDetailScroll"));
  runGuarded(load());
}

// The static_cast holds because the constructor is the one place that sets mark_, and it creates a
// CategoryIconSmall. A new type for the icon has to be changed in both places.
void DesktopCategoryDetailScreen::setCategory(const Category& category) {
  appBar()->setTitle(category.name);
  static_cast<CategoryIconSmall*>(mark_)->setIconName(category.icon);
}

// The chart can still exist while another view is in front, so its existence alone is not enough.
// The QPointer turns null by itself once the chart is destroyed with its page.
CategoryDailyChart* DesktopCategoryDetailScreen::chart() const { return showsContent() ? chart_.data() : nullptr; }

QCoro::Task<> DesktopCategoryDetailScreen::load() {
  return readInto(loader_(period()), days_, QStringLiteral("Category days"));
}

// Dereferences days_, so it may run only while hasContent() is true.
QWidget* DesktopCategoryDetailScreen::buildContent() {
  const AppColors& colors = AppColors::of(this);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("categoryDetailContent"));
  QVBoxLayout* layout = makeStatsPageColumn(page);
  QWidget* column = layout->parentWidget();

  auto* chips = makePeriodChips(column);
  layout->addWidget(chips);

  // Sums every day, including those the list below leaves out. Plain addition could overflow
  // qint64, which is undefined for signed types, hence saturatingAdd().
  qint64 total = 0;
  for (const DailyAmount& day : *days_) total = saturatingAdd(total, day.amount);
  auto* totalBox = new QVBoxLayout;
  totalBox->setSpacing(Metrics::spaceXs);
  totalBox->addWidget(makePlainLabel(tr3(this, "총 지출", "合計支出", "Total Spent"), Metrics::textBody, QFont::Normal,
                                     colors.textSecondary(), column));
  QLabel* totalLabel =
      makePlainLabel(formatter_.format(total), Metrics::textFigureLarge, QFont::Bold, colors.textPrimary(), column);
  totalLabel->setObjectName(QStringLiteral("detailTotal"));
  totalBox->addWidget(totalLabel);
  layout->addLayout(totalBox);

  auto* row = new QHBoxLayout;
  row->setSpacing(kDetailRowGap);
  auto* left = new QVBoxLayout;
  left->setSpacing(Metrics::spaceM);
  left->addWidget(makePlainLabel(tr3(this, "일별 지출", "日別支出", "Daily Spending"), Metrics::textTitle, QFont::Bold,
                                 colors.textPrimary(), column));
  // Each build points chart_ at the new page's chart; the one before belongs to the page being
  // replaced.
  chart_ = new CategoryDailyChart(*days_, formatter_, column);
  left->addWidget(chart_);
  left->addStretch(1);
  row->addLayout(left, kDetailChartShare);
  auto* right = new QVBoxLayout;
  right->setSpacing(Metrics::spaceM);
  right->addWidget(makePlainLabel(tr3(this, "일별 상세", "日別詳細", "Daily Details"), Metrics::textTitle, QFont::Bold,
                                  colors.textPrimary(), column));
  right->addWidget(buildDayList(column));
  right->addStretch(1);
  row->addLayout(right, kDetailListShare);
  layout->addLayout(row);
  layout->addStretch(1);
  return page;
}

// Filters and reverses a copy, so days_ keeps its order for the chart and for days(). Newest first
// depends on days_ running from oldest to newest: amounts of 500, 0 and 900 on the 1st, 2nd and
// 3rd give rows for the 3rd and then the 1st.
QWidget* DesktopCategoryDetailScreen::buildDayList(QWidget* parent) {
  const AppColors& colors = AppColors::of(this);
  auto* list = new QWidget(parent);
  list->setObjectName(QStringLiteral("detailDayList"));
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Metrics::spaceS);
  std::vector<DailyAmount> spent;
  for (const DailyAmount& day : *days_)
    if (day.amount > 0) spent.push_back(day);
  std::reverse(spent.begin(), spent.end());
  // Reached when days_ has entries but none of them is above zero.
  if (spent.empty()) {
    column->addWidget(makePlainLabel(tr3(this, "지출 내역이 없습니다", "支出履歴がありません", "No expense records"),
                                     Metrics::textBody, QFont::Normal, colors.textSecondary(), list));
    return list;
  }
  for (const DailyAmount& day : spent) {
    auto* box = new QFrame(list);
    box->setObjectName(QStringLiteral("detailDayRow"));
    setStyleRole(box, StyleRole::summaryBox);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceL, Metrics::spaceM);
    // The date follows the selected currency's way of writing it, not the interface language.
    line->addWidget(makePlainLabel(formatter_.config().formatDateWithDay(day.date.date()), Metrics::textBody,
                                   QFont::Normal, colors.textPrimary(), box));
    line->addStretch(1);
    line->addWidget(
        makePlainLabel(formatter_.format(day.amount), Metrics::textBody, QFont::DemiBold, colors.textPrimary(), box));
    column->addWidget(box);
  }
  return list;
}

}  // namespace brumelo

#include "moc_desktop_category_detail_screen.cpp"
