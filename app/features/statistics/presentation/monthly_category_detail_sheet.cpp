/*
 * Builds and opens the bottom sheet of one month: a heading with the month and its total, then a
 * notice when there are no items or else a scrolling list with a row for each item. The rows keep
 * the order of the month's items, as nothing is sorted here. A click on a row closes the sheet and
 * passes a search link for that category and month to the caller's callback. The sheet is already
 * open when it is returned.
 */
#include "features/statistics/presentation/monthly_category_detail_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/statistics/presentation/stats_links.h"
#include "features/statistics/presentation/stats_palette.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/bottom_sheet.h"
#include "widgets/click_card.h"
#include "widgets/elided_label.h"
#include "widgets/empty_state.h"
#include "widgets/fill_bar.h"
#include "widgets/material_icons.h"
#include "widgets/plain_tool_tip.h"
#include "widgets/scroll_page.h"

namespace brumelo {
namespace {

constexpr int kSheetBarHeight = 4;
constexpr int kSheetChevron = 20;

// Builds one clickable row: the name over its share bar on the left, the amount over the
// percentage on the right, then a chevron. The row starts out under the panel and moves to the
// list when the caller adds it to the list's layout.
QWidget* categoryRowOfMonth(BottomSheet* sheet, const CategoryExpenseItem& item, const CurrencyFormatter& formatter,
                            std::function<void()> onClick) {
  const StatsPalette palette = StatsPalette::of(sheet);
  auto* row = new ClickCard(item.name, sheet->panel());
  row->setObjectName(QStringLiteral("monthCategoryRow"));
  row->setRadius(Metrics::radiusSmall);
  setPlainToolTip(row, item.name);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(Metrics::spaceS, Metrics::spaceM, Metrics::spaceS, Metrics::spaceM);
  line->setSpacing(Metrics::spaceM);
  auto* left = new QVBoxLayout;
  left->setSpacing(Metrics::spaceXs + Metrics::spaceXxs);
  auto* name = new ElidedLabel(item.name, row);
  name->setFont(AppTheme::font(Metrics::textBody, QFont::DemiBold));
  name->setColor(palette.textPrimary);
  left->addWidget(name);
  left->addWidget(new FillBar(item.percentage, item.color, {kSheetBarHeight, 2, palette.border, false}, row));
  // The stretch gives the left side all the spare width, so the amounts keep their own width and a
  // long name is what has to yield.
  line->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->setSpacing(Metrics::spaceXxs);
  QLabel* amount = makeStatsLabel(formatter.format(item.amount), Metrics::textBody, QFont::DemiBold, {}, row);
  amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  right->addWidget(amount);
  QLabel* share = makeStatsLabel(item.percentageText(), Metrics::textCaption, QFont::Normal, item.color, row);
  share->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  right->addWidget(share);
  line->addLayout(right);
  auto* chevron = new QLabel(row);
  chevron->setPixmap(
      MaterialIcons::instance().pixmap(QStringLiteral("chevron_right"), palette.textSecondary, kSheetChevron));
  line->addWidget(chevron);
  // The sheet is the context of the connection, so the callback is dropped together with the
  // sheet.
  QObject::connect(row, &ClickCard::clicked, sheet, std::move(onClick));
  return row;
}

}  // namespace

BottomSheet* showMonthlyCategoryDetail(QWidget* context, const MonthlyExpenseData& month, int year,
                                       const CurrencyFormatter& formatter, std::function<void(const QString&)> open) {
  auto* sheet = new BottomSheet(context);
  sheet->setObjectName(QStringLiteral("monthlyCategoryDetailSheet"));
  QWidget* panel = sheet->panel();
  auto* heading = new QHBoxLayout;
  const QString y = QString::number(year);
  const QString m = QString::number(month.month);
  // The month is not padded: March 2025 reads 2025년 3월, 2025年3月 or 3/2025, depending on the
  // language.
  QLabel* title = makeStatsLabel(tr3(panel, y + QStringLiteral("년 ") + m + QStringLiteral("월"),
                                     y + QStringLiteral("年") + m + QStringLiteral("月"), m + QStringLiteral("/") + y),
                                 Metrics::textTitleLarge, QFont::Bold, {}, panel);
  title->setObjectName(QStringLiteral("sheetMonth"));
  QLabel* total = makeStatsLabel(formatter.format(month.total), Metrics::textTitleLarge, QFont::Bold, {}, panel);
  total->setObjectName(QStringLiteral("sheetTotal"));
  heading->addWidget(title, 1);
  heading->addWidget(total);
  sheet->body()->addLayout(heading);

  // An empty month keeps its heading and total, and opens here without a scroll area.
  if (month.items.empty()) {
    sheet->body()->addWidget(new EmptyState(
        QStringLiteral("inbox"),
        tr3(panel, "이 달에는 지출이 없어요", "この月は支出がありません", "No expenses this month"), {}, panel));
    sheet->open();
    return sheet;
  }
  QScrollArea* scroll = makeScrollPage(panel);
  scroll->setObjectName(QStringLiteral("sheetCategories"));
  // Has no parent until setWidget passes it to the scroll area, which owns it from then on.
  auto* list = new QWidget;
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const int year0 = year;
  const int month0 = month.month;
  for (std::size_t i = 0; i < month.items.size(); ++i) {
    if (i > 0) column->addWidget(makeDivider(list));
    // Copied because the click comes after this function has returned, when the month reference
    // may no longer be valid.
    const QString name = month.items[i].name;
    column->addWidget(categoryRowOfMonth(sheet, month.items[i], formatter, [sheet, open, name, year0, month0] {
      // The sheet is told to close before the link is handed over; without a callback the click
      // just closes it.
      sheet->finish();
      if (open) open(categoryMonthSearchLocation(name, year0, month0));
    }));
  }
  scroll->setWidget(list);
  // The list takes the height it needs, at most half the window, and scrolls beyond that.
  const int wanted = list->sizeHint().height();
  const int half = context->window()->height() / 2;
  // The hint is taken after the last row was added, so it covers the whole list. In a window 800
  // high the limit is 400: a list of 300 gets 300, one of 900 gets 400 and scrolls. In a very low
  // window the limit does not drop below one touch target.
  scroll->setFixedHeight(std::min(wanted, std::max(half, Metrics::touchTarget)));
  sheet->body()->addWidget(scroll);
  sheet->open();
  return sheet;
}

}  // namespace brumelo
