// The search screen's sheets: categories (ticks search at once and keep the sheet open), period
// (custom goes on to the picker) and sort (the current order flips its direction).
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "core/async.h"
#include "features/expense/presentation/choice_row_button.h"
#include "features/expense/presentation/expense_search_period.h"
#include "features/expense/presentation/expense_search_screen.h"
#include "l10n/app_localizations.h"
#include "l10n/texts.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/bottom_sheet.h"
#include "widgets/category_icon.h"
#include "widgets/check_box_state.h"
#include "widgets/scroll_page.h"

namespace brumelo {

// Moves the focus only if the field holds it when a sheet or the picker has closed; a focus
// elsewhere stays where it is.
void ExpenseSearchScreen::leaveSearchField(QPushButton* chip) {
  if (search_->hasFocus()) chip->setFocus(Qt::OtherFocusReason);
}

// Shared start of the three sheets; the caller fills the sheet and opens it. The object name
// follows the chip, so SortChip gives SortChipSheet.
BottomSheet* ExpenseSearchScreen::openSheet(const QString& title, QPushButton* chip) {
  auto* sheet = new BottomSheet(this);
  sheet->setObjectName(chip->objectName() + QStringLiteral("Sheet"));
  sheet->setAccessibleName(title);
  // The closed signal may come when the chip is already gone; watch is null then and the focus is
  // left alone.
  QPointer<QPushButton> watch(chip);
  connect(sheet, &BottomSheet::closed, this, [this, watch] {
    if (watch) leaveSearchField(watch);
  });
  return sheet;
}

BottomSheet* ExpenseSearchScreen::showCategorySheet() {
  const QString title = tr3(this, "카테고리", "カテゴリー", "Category");
  BottomSheet* sheet = openSheet(title, categoryChip_);
  sheet->setPanelHeightFraction(0.5, 0.3, 0.8);

  // The title with "Deselect all" at its other end.
  auto* header = new QHBoxLayout;
  auto* titleLabel = new QLabel(title, sheet->panel());
  setStyleRole(titleLabel, StyleRole::sheetTitle);
  auto* clear = new QPushButton(tr3(this, "전체 해제", "すべて解除", "Deselect all"), sheet->panel());
  clear->setObjectName(QStringLiteral("DeselectAll"));
  clear->setAccessibleName(clear->text());
  setStyleRole(clear, StyleRole::textButton);
  header->addWidget(titleLabel, 1);
  header->addWidget(clear);
  sheet->body()->addLayout(header);
  connect(clear, &QPushButton::clicked, sheet, [this, sheet] {
    viewModel_->clearCategories();
    sheet->finish();
  });

  QScrollArea* scroll = makeScrollPage(sheet->panel());
  setStyleRole(scroll, StyleRole::transparentScroll);
  auto* list = new QWidget(scroll);
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(Metrics::spaceXs);
  QWidget* previous = clear;
  for (const Category& category : viewModel_->state().categories) {
    // "&" in a name is no mnemonic.
    auto* box = new QCheckBox(QString(category.name).replace(QLatin1Char('&'), QStringLiteral("&&")), list);
    // The spoken name keeps the single "&": "Food & Drink" becomes "Food && Drink" only in the
    // label.
    box->setAccessibleName(category.name);
    box->setIcon(CategoryIcon::icon(category.emoji, 18));
    box->setIconSize(QSize(18, 18));
    box->setMinimumHeight(36);
    setStyleRole(box, StyleRole::checkListItem);
    // Ticked before onCheckChanged() is connected, so showing the state as it is does not toggle
    // the category and start a search.
    box->setChecked(viewModel_->state().selectedCategoryIds.contains(category.id));
    // A copy, because category refers into the state's list, which a later change can replace
    // while the box is still there.
    const QString id = category.id;
    onCheckChanged(box, this, [this, id](bool) { viewModel_->toggleCategory(id); });
    rows->addWidget(box);
    setTabOrder(previous, box);
    previous = box;
    // Boxes of an earlier sheet may still be listed here; their pointers turn null when they are
    // deleted, and followCategorySheet() skips and then erases them.
    categoryBoxes_.emplace_back(id, box);
  }
  rows->addStretch(1);
  scroll->setWidget(list);
  sheet->body()->addWidget(scroll, 1);
  // Set before open(), so a state change from here on reaches this sheet's boxes.
  categorySheet_ = sheet;
  sheet->open();
  return sheet;
}

// Runs on every showState(). Boxes are updated in place rather than rebuilt, and only one whose
// category is gone is removed: with boxes a, b, c and a state offering a and c, b is deleted and
// the list shrinks to two.
void ExpenseSearchScreen::followCategorySheet() {
  if (!categorySheet_) {
    categoryBoxes_.clear();
    return;
  }
  const ExpenseSearchState& state = viewModel_->state();
  for (auto& [id, box] : categoryBoxes_) {
    if (!box) continue;
    const bool offered = std::any_of(state.categories.begin(), state.categories.end(),
                                     [&id = id](const Category& c) { return c.id == id; });
    if (offered) {
      showChecked(box, state.selectedCategoryIds.contains(id));
      continue;
    }
    // The focus goes on to the next row of the sheet rather than out of it.
    if (box->hasFocus()) box->nextInFocusChain()->setFocus(Qt::OtherFocusReason);
    // Deleting turns the QPointer null; the entry itself goes in the erase_if below, since erasing
    // here would upset the loop.
    delete box;
  }
  std::erase_if(categoryBoxes_, [](const auto& entry) { return !entry.second; });
}

BottomSheet* ExpenseSearchScreen::showPeriodSheet() {
  BottomSheet* sheet = openSheet(tr3(this, "기간", "期間", "Period"), periodChip_);
  sheet->setTitle(sheet->accessibleName());
  const ExpenseSearchState& state = viewModel_->state();
  QWidget* current = nullptr;
  for (PeriodFilter period : kPeriodFilters) {
    auto* row = new ChoiceRowButton(localizedLabel(period, AppLocalizations::of(this)), ChoiceRowButton::Lead::none,
                                    sheet->panel());
    row->setObjectName(periodFilterText(period));
    row->setChecked(period == state.periodFilter);
    if (row->isChecked()) current = row;
    connect(row, &QAbstractButton::clicked, sheet, [this, sheet, period] {
      sheet->finish();
      // Custom changes no filter yet: the range is set only when the picker answers, and a
      // cancelled picker leaves the old period in force.
      if (period == PeriodFilter::custom) {
        runGuarded(pickCustomRange());
      } else {
        viewModel_->choosePeriod(period);
      }
    });
    sheet->body()->addWidget(row);
  }
  sheet->open(current);
  return sheet;
}

BottomSheet* ExpenseSearchScreen::showSortSheet() {
  BottomSheet* sheet = openSheet(tr3(this, "정렬 기준", "並び替え", "Sort by"), sortChip_);
  sheet->setTitle(sheet->accessibleName());
  const ExpenseSearchState& state = viewModel_->state();
  QWidget* current = nullptr;
  for (SortOption option : kSortOptions) {
    auto* row = new ChoiceRowButton(localizedLabel(option, AppLocalizations::of(this)),
                                    ChoiceRowButton::Lead::sortArrow, sheet->panel());
    row->setObjectName(sortOptionText(option));
    row->setChecked(option == state.sortOption);
    row->setDirection(state.isAscending);
    if (row->isChecked()) current = row;
    // The checked row is connected like the others, since choosing the order already in force is
    // what turns its direction round.
    connect(row, &QAbstractButton::clicked, sheet, [this, sheet, option] {
      sheet->finish();
      viewModel_->chooseSort(option);
    });
    sheet->body()->addWidget(row);
  }
  sheet->open(current);
  return sheet;
}

QCoro::Task<> ExpenseSearchScreen::pickCustomRange() {
  QPointer<ExpenseSearchScreen> self(this);
  // Used only before the wait; the request carries the dates over, so nothing reads this reference
  // once the picker has been open.
  const ExpenseSearchState& state = viewModel_->state();
  // Arguments of a co_awaited call are named first: GCC 12 mishandles temporaries there.
  const DateRangeRequest request =
      expenseSearchPickerRequest(viewModel_->today(), state.customStartDate, state.customEndDate);
  const DateRangeAnswer answer = co_await pickRange_(this, request);
  // The screen may have been deleted while the picker was open.
  if (!self) co_return;
  leaveSearchField(periodChip_);
  // No answer means no range was chosen, and the filters stay as they are.
  if (answer) viewModel_->chooseCustomRange(answer->first, answer->second);
}

}  // namespace brumelo
