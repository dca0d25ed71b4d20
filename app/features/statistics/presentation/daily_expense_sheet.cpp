/*
 * Assembles the sheet for one day from free functions, without a class of its own. The entry point
 * totals the expenses, builds the header, adds either a no-spend notice or a scrolling list of
 * rows, connects the close button and opens the sheet last. Texts and amounts are formatted while
 * it is built, so the sheet is a snapshot that does not follow later changes to the expenses.
 */
#include "features/statistics/presentation/daily_expense_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "core/saturating_add.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/bottom_sheet.h"
#include "widgets/category_icon.h"
#include "widgets/material_icons.h"
#include "widgets/page_chrome.h"
#include "widgets/plain_label.h"
#include "widgets/scroll_page.h"

namespace brumelo {
namespace {

constexpr int kSheetMarkBox = 40;
constexpr int kSheetMarkRadius = 10;
constexpr int kSheetMarkGlyph = 20;
constexpr int kDividerIndent = 72;
constexpr int kNoSpendIcon = 48;
constexpr double kSheetListShare = 0.4;
// Written as alpha, red, green, blue; QColor::fromRgba() keeps the leading alpha byte, here fully
// opaque.
constexpr QRgb kNoSpendIconColor = 0xFF66BB6A;
constexpr QRgb kNoSpendText = 0xFF43A047;

// Lays out category mark, texts and amount from left to right. The category is looked up by id
// here and only its results go into the widgets, so the row holds no reference to `categories` or
// `formatter`.
QWidget* expenseRow(const Expense& expense, const CurrencyFormatter& formatter, const CategoryLookup& categories,
                    QWidget* parent) {
  const AppColors& colors = AppColors::of(parent);
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("dayExpenseRow"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(Metrics::spaceL, Metrics::spaceS, Metrics::spaceL, Metrics::spaceS);
  layout->setSpacing(Metrics::spaceL);
  layout->addWidget(new CategoryIcon(categories.icon(expense.categoryId), kSheetMarkGlyph, true, kSheetMarkBox,
                                     kSheetMarkRadius, row));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(Metrics::spaceXxs);
  QLabel* store = makePlainLabel(expense.store, Metrics::textBody, QFont::Medium, colors.textPrimary(), row);
  store->setWordWrap(true);
  texts->addWidget(store);
  // The date counts milliseconds since the epoch, and with no time zone given Qt converts it to
  // local time; five past nine in the evening reads 21:05.
  const QString time = QDateTime::fromMSecsSinceEpoch(expense.date).toString(QStringLiteral("HH:mm"));
  texts->addWidget(makePlainLabel(categories.name(expense.categoryId) + QStringLiteral(" · ") + time,
                                  Metrics::textCaption, QFont::Normal, colors.textSecondary(), row));
  // The stretch gives the texts all spare width, which pushes the amount to the right edge; a long
  // store name wraps within that space.
  layout->addLayout(texts, 1);
  layout->addWidget(makePlainLabel(formatter.format(truncatedAmount(expense.amount)), Metrics::textBody, QFont::Bold,
                                   colors.textPrimary(), row));
  return row;
}

QWidget* noSpendDay(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("noSpendDay"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(Metrics::spaceXl, Metrics::spaceXxl, Metrics::spaceXl, Metrics::spaceXxl);
  column->setSpacing(Metrics::spaceS);
  auto* icon = new QLabel(box);
  icon->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("celebration"), QColor::fromRgba(kNoSpendIconColor),
                                                   kNoSpendIcon));
  column->addWidget(icon, 0, Qt::AlignHCenter);
  // tr3 is given the Korean, Japanese and English wording in this order.
  QLabel* title = makePlainLabel(tr3(parent, "무지출 데이! 🎉", "無支出デー！ 🎉", "No-Spend Day! 🎉"), Metrics::textTitle,
                                 QFont::Bold, QColor::fromRgba(kNoSpendText), box);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  QLabel* line = makePlainLabel(
      tr3(parent, "이 날은 지출이 없었어요", "この日は支出がありませんでした", "No spending on this day"),
      Metrics::textBody, QFont::Normal, AppColors::of(parent).textSecondary(), box);
  line->setAlignment(Qt::AlignCenter);
  line->setWordWrap(true);
  column->addWidget(line);
  return box;
}

}  // namespace

// `expenses`, `formatter` and `categories` are used during the call and not captured by the close
// handler; `onClose` is the one argument that handler keeps. The returned sheet lets the caller
// follow its signals.
BottomSheet* showDailyExpenseBottomSheet(QWidget* context, const QDateTime& date, const std::vector<Expense>& expenses,
                                         const CurrencyFormatter& formatter, const CategoryLookup& categories,
                                         std::function<void()> onClose) {
  auto* sheet = new BottomSheet(context);
  sheet->setObjectName(QStringLiteral("dailyExpenseSheet"));
  const AppColors& colors = AppColors::of(context);
  QWidget* panel = sheet->panel();

  // Excluded expenses stay out of the sum but still count as items and get a row: 5000 counted and
  // 3000 excluded give a count of 2 with a total of 5000.
  AmountTotal total;
  for (const Expense& expense : expenses)
    if (!expense.isExcludedFromBudget) total.add(expense.amount);
  const QString count = QString::number(expenses.size());
  const QString sum = formatter.format(total.whole());

  auto* header = new QHBoxLayout;
  header->setContentsMargins(Metrics::spaceXl, 0, Metrics::spaceS, 0);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(Metrics::spaceXxs);
  QLabel* title = makePlainLabel(formatter.config().formatDateWithDay(date.date()), Metrics::textTitleLarge,
                                 QFont::Bold, colors.textPrimary(), panel);
  title->setObjectName(QStringLiteral("daySheetTitle"));
  titles->addWidget(title);
  QLabel* summary =
      makePlainLabel(tr3(context, count + "건 · " + sum, count + "件 · " + sum, count + " items · " + sum),
                     Metrics::textSmall, QFont::Normal, colors.textSecondary(), panel);
  summary->setObjectName(QStringLiteral("daySheetSummary"));
  titles->addWidget(summary);
  header->addLayout(titles, 1);
  QPushButton* close =
      makeIconButton(QStringLiteral("close"), colors.textSecondary(), tr3(context, "닫기", "閉じる", "Close"), panel);
  close->setObjectName(QStringLiteral("daySheetClose"));
  header->addWidget(close, 0, Qt::AlignTop);
  sheet->body()->addLayout(header);
  auto* divider = new QFrame(panel);
  setStyleRole(divider, StyleRole::divider);
  sheet->body()->addWidget(divider);

  // The choice goes by the list, not by the sum: a day with nothing but excluded expenses totals
  // zero and still shows its rows instead of the notice.
  if (expenses.empty()) {
    sheet->body()->addWidget(noSpendDay(panel));
  } else {
    QScrollArea* scroll = makeScrollPage(panel);
    scroll->setObjectName(QStringLiteral("daySheetList"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget() below hands it over to the scroll area.
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (std::size_t i = 0; i < expenses.size(); ++i) {
      // Dividers go between rows, so three rows get two. The layout around each line is there for
      // its left margin, since a frame added straight to the column would span the full width.
      if (i > 0) {
        auto* line = new QFrame(list);
        setStyleRole(line, StyleRole::divider);
        auto* indented = new QHBoxLayout;
        indented->setContentsMargins(kDividerIndent, 0, 0, 0);
        indented->addWidget(line);
        column->addLayout(indented);
      }
      column->addWidget(expenseRow(expenses[i], formatter, categories, list));
    }
    scroll->setWidget(list);
    // At most 40 % of the window high; longer lists scroll inside.
    const int windowHeight = context->window()->height();
    // Measured once all rows are in, and the smaller height wins. In a window 800 high the limit
    // is 320: rows of 200 in total give a list of 200, rows of 600 give 320 and scroll. The
    // window's height is read this once, so resizing it later leaves the list as it is.
    list->adjustSize();
    scroll->setFixedHeight(std::min(list->sizeHint().height(), static_cast<int>(windowHeight * kSheetListShare)));
    sheet->body()->addWidget(scroll);
  }
  sheet->body()->addSpacing(Metrics::spaceS);

  // `onClose` moves into the connection, which has the sheet as its context and ends with it. The
  // sheet is told to finish before the callback runs, and the test is needed because calling an
  // empty std::function throws.
  QObject::connect(close, &QPushButton::clicked, sheet, [sheet, onClose = std::move(onClose)] {
    sheet->finish();
    if (onClose) onClose();
  });
  sheet->open(close);
  return sheet;
}

}  // namespace brumelo
