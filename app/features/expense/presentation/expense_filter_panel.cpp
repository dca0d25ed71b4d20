/*
 * Builds the filter column once, then redraws it from each state it is handed. A user's action
 * goes out through a callback, and the controls follow when setState brings the resulting state
 * back. The last state is kept in shown_, which the click handlers use to put a control back to
 * what is really in force. Only the category boxes are created anew later, when the offered ids or
 * names differ from those drawn.
 */
#include "features/expense/presentation/expense_filter_panel.h"

#include "features/expense/presentation/choice_row_button.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/expense/presentation/expense_table_style.h"
#include "l10n/app_localizations.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/accessible_role.h"
#include "widgets/category_icon.h"
#include "widgets/check_box_state.h"
#include "widgets/flow_layout.h"
#include "widgets/material_icons.h"
#include "widgets/scroll_page.h"

namespace brumelo {
namespace {

// A minimum, not a fixed height, so a larger font can still make the row taller.
constexpr int kCategoryRowHeight = 30;
// Comes to 32 pixels, 28 of padding and 4 of border, added to the measured label width. It has to
// follow the pill's style, or a selected label may not fit.
constexpr int kChipPadding =
    2 * 14 + 2 * 2;  // the pill's padding and border on both sides  // a checklist row, the box with its icon and name

QLabel* sectionTitle(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("SectionTitle"));
  label->setFont(AppTheme::font(Metrics::textCaption, QFont::DemiBold));
  setStyleRole(label, StyleRole::captionText);
  return label;
}

}  // namespace

// The callbacks are called without a check, so the caller must set each one: calling an empty
// std::function throws. The widgets that setState touches must exist before the call at the end.
ExpenseFilterPanel::ExpenseFilterPanel(ExpenseFilterActions actions, QWidget* parent)
    : QFrame(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("ExpenseFilterPanel"));
  setStyleRole(this, StyleRole::card);
  setFixedWidth(kFilterPanelWidth);
  auto* layout = new QVBoxLayout(this);
  // No margins here, so the divider and the scroll area reach the panel's edges; the header and
  // the body bring their own.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // Header: icon, title, reset.
  auto* header = new QHBoxLayout;
  header->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceS, Metrics::spaceM);
  auto* icon = new QLabel(this);
  icon->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("filter_list"), expenseTableAccent(), 20));
  auto* title = new QLabel(QStringLiteral("검색 및 필터"), this);
  title->setFont(AppTheme::font(15, QFont::DemiBold));
  reset_ = new QPushButton(tr3(this, "초기화", "リセット", "Reset"), this);
  setStyleRole(reset_, StyleRole::textButton);
  connect(reset_, &QPushButton::clicked, this, [this] { actions_.reset(); });
  header->addWidget(icon);
  // The stretch gives the title the spare width, which pushes the reset button to the right edge.
  header->addWidget(title, 1);
  header->addWidget(reset_);
  layout->addLayout(header);
  layout->addWidget(makeDivider(this));

  auto* scroll = makeScrollPage(this);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget(scroll);
  body->setObjectName(QStringLiteral("ExpenseFilterBody"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(Metrics::spaceL, Metrics::spaceL, Metrics::spaceL, Metrics::spaceL);
  column->setSpacing(10);

  search_ = new QLineEdit(body);
  search_->setPlaceholderText(tr3(this, "사용처, 메모로 검색", "利用先、メモで検索", "Search by store or memo"));
  search_->setAccessibleName(search_->placeholderText());
  QAction* searchIcon = search_->addAction(
      MaterialIcons::instance().icon(QStringLiteral("search"), AppColors::of(this).textSecondary(), 18),
      QLineEdit::LeadingPosition);
  clearSearch_ = search_->addAction(
      MaterialIcons::instance().icon(QStringLiteral("close"), AppColors::of(this).textSecondary(), 16),
      QLineEdit::TrailingPosition);
  clearSearch_->setToolTip(tr3(this, "지우기", "クリア", "Clear"));
  // The icons inside the field are buttons to a screen reader: each says what it is.
  for (QToolButton* fieldButton : search_->findChildren<QToolButton*>()) {
    if (fieldButton->defaultAction() == searchIcon) fieldButton->setAccessibleName(tr3(this, "검색", "検索", "Search"));
    if (fieldButton->defaultAction() == clearSearch_) fieldButton->setAccessibleName(clearSearch_->toolTip());
  }
  clearSearch_->setVisible(false);
  // textEdited is sent for the user's typing but not for setText, so a text written by setState
  // does not start another search.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
    clearSearch_->setVisible(!text.isEmpty());
    actions_.searchTextChanged(text);
  });
  // clear() sends no textEdited, so this handler hides the button and reports the empty text
  // itself.
  connect(clearSearch_, &QAction::triggered, this, [this] {
    search_->clear();
    clearSearch_->setVisible(false);
    actions_.searchTextChanged(QString());
  });
  // Esc empties the field, the keyboard's form of the clear button.
  search_->installEventFilter(this);
  column->addWidget(search_);

  column->addSpacing(8);
  column->addWidget(sectionTitle(tr3(this, "기간", "期間", "Period"), body));
  auto* chipBox = new QWidget(body);
  auto* chips = new FlowLayout(chipBox, 8);
  for (PeriodFilter period : kPeriodFilters) {
    auto* chip = new QPushButton(localizedLabel(period, AppLocalizations::of(this)), chipBox);
    chip->setCursor(Qt::PointingHandCursor);
    setStyleRole(chip, StyleRole::pillChip);
    readAsOption(chip);
    // Selected, the label turns semi-bold: the pill is as wide as that from the start.
    chip->setMinimumWidth(
        QFontMetrics(AppTheme::font(Metrics::textSmall, QFont::DemiBold)).horizontalAdvance(chip->text()) +
        kChipPadding);
    connect(chip, &QPushButton::clicked, this, [this, chip, period] {
      // Which chip is on is the table's: a click only asks for the period.
      chip->setChecked(period == shown_.periodFilter);
      // A click on the custom chip opens the choice of dates even when custom is already on, so
      // the range can be changed.
      if (period == PeriodFilter::custom) {
        actions_.pickCustomRange();
      } else {
        actions_.choosePeriod(period);
      }
    });
    chips->addWidget(chip);
    chips_.insert(period, chip);
  }
  column->addWidget(chipBox);
  customRange_ = new QLabel(body);
  customRange_->setObjectName(QStringLiteral("CustomRange"));
  customRange_->setFont(AppTheme::font(Metrics::textSmall, QFont::Medium));
  setStyleRole(customRange_, StyleRole::accentText);
  customRange_->hide();
  column->addWidget(customRange_);

  column->addSpacing(8);
  column->addWidget(sectionTitle(tr3(this, "정렬 기준", "並び替え", "Sort by"), body));
  for (SortOption option : kSortOptions) {
    auto* row =
        new ChoiceRowButton(localizedLabel(option, AppLocalizations::of(this)), ChoiceRowButton::Lead::sortArrow, body);
    // The click is passed on for the current option too, since choosing it again is what reverses
    // the direction.
    connect(row, &QAbstractButton::clicked, this, [this, option] { actions_.chooseSort(option); });
    column->addWidget(row);
    sortRows_.insert(option, row);
  }

  column->addSpacing(8);
  auto* categoryHeader = new QHBoxLayout;
  categoryHeader->addWidget(sectionTitle(tr3(this, "카테고리", "カテゴリー", "Category"), body), 1);
  clearCategories_ = new QPushButton(tr3(this, "전체 해제", "すべて解除", "Deselect all"), body);
  setStyleRole(clearCategories_, StyleRole::textButton);
  clearCategories_->hide();
  connect(clearCategories_, &QPushButton::clicked, this, [this] { actions_.clearCategories(); });
  categoryHeader->addWidget(clearCategories_);
  column->addLayout(categoryHeader);
  // A layout of its own keeps a place for the boxes: however often they are rebuilt, they land
  // under the category header and above the stretch.
  categoryList_ = new QVBoxLayout;
  categoryList_->setSpacing(2);
  column->addLayout(categoryList_);
  column->addStretch();

  scroll->setWidget(body);
  layout->addWidget(scroll, 1);
  // Draws the default state, so the controls agree with shown_ before the first real state
  // arrives.
  setState(shown_);
}

// Replaces the boxes and remembers the categories they stand for. The two lists keep the same
// length and order, because setState pairs them by index. New boxes start unticked, so the ticks
// must be set after this.
void ExpenseFilterPanel::rebuildCategories(const std::vector<Category>& categories) {
  // The member is emptied before the first delete, so it never holds a box that is gone. Deleting
  // a widget also takes it out of its layout.
  for (QCheckBox* box : std::exchange(categoryBoxes_, {})) delete box;
  shownCategories_ = categories;
  for (const Category& category : categories) {
    // For a nested layout, parentWidget is the widget that the outer layout is installed on: the
    // scrolled body, which then owns the box.
    auto* box = new QCheckBox(category.name, categoryList_->parentWidget());
    box->setIcon(CategoryIcon::icon(category.emoji, 16));
    box->setIconSize(QSize(16, 16));
    box->setCursor(Qt::PointingHandCursor);
    box->setMinimumHeight(kCategoryRowHeight);
    setStyleRole(box, StyleRole::checkListItem);
    // A copy, because the handler outlives the list that this loop reads from.
    const QString id = category.id;
    // The tick is the table's: a change (a click, a reader's toggle) only asks for the toggle.
    onCheckChanged(box, this, [this, box, id](bool) {
      showChecked(box, shown_.selectedCategoryIds.contains(id));
      actions_.toggleCategory(id);
    });
    categoryList_->addWidget(box);
    categoryBoxes_.append(box);
  }
  // The categories arrive after the whole screen is built, so their boxes would join the end of
  // the window's Tab chain, behind the result table.
  QWidget* previous = clearCategories_;
  for (QCheckBox* box : categoryBoxes_) {
    // Each call puts one box straight after the previous one: with three boxes, Tab goes from the
    // clear button to the first, second and third.
    setTabOrder(previous, box);
    previous = box;
  }
}

// The order matters. shown_ is replaced first because showPeriodChips reads it, and the checklist
// is rebuilt before the ticks are set, since those go by position in the new list.
void ExpenseFilterPanel::setState(const ExpenseTableState& state) {
  shown_ = state;
  // Written only when it differs: setText moves the cursor to the end and drops the undo history,
  // which would disturb a user typing in the middle of the text.
  if (search_->text() != state.searchText) search_->setText(state.searchText);
  clearSearch_->setVisible(!state.searchText.isEmpty());
  // Both dates must be there before they are read below. A range from 5 March to 10 April is shown
  // as "3/5 ~ 4/10".
  const bool customShown = state.periodFilter == PeriodFilter::custom && state.customStartDate && state.customEndDate;
  customRange_->setVisible(customShown);
  if (customShown) {
    const QString pattern = QStringLiteral("M/d");
    customRange_->setText(state.customStartDate->toString(pattern) + QStringLiteral(" ~ ") +
                          state.customEndDate->toString(pattern));
  }
  for (SortOption option : kSortOptions) {
    // The map holds the base class, as the header does not know the row type. The cast holds
    // because the constructor puts nothing but ChoiceRowButton rows in it.
    auto* row = static_cast<ChoiceRowButton*>(sortRows_.value(option));
    row->setChecked(option == state.sortOption);
    row->setDirection(state.isAscending);
    // The arrow is the only sign of the direction; a screen reader hears it here.
    row->setAccessibleDescription(option != state.sortOption ? QString()
                                  : state.isAscending        ? tr3(this, "오름차순", "昇順", "Ascending")
                                                             : tr3(this, "내림차순", "降順", "Descending"));
  }
  // Sizes are compared first, since this form of std::equal would read past the end of a shorter
  // second list. When ids and names match, the boxes stay, and keyboard focus with them.
  if (state.categories.size() != shownCategories_.size() ||
      !std::equal(state.categories.begin(), state.categories.end(), shownCategories_.begin(),
                  [](const Category& a, const Category& b) { return a.id == b.id && a.name == b.name; })) {
    rebuildCategories(state.categories);
  }
  for (int i = 0; i < categoryBoxes_.size(); ++i) {
    showChecked(categoryBoxes_[i],
                state.selectedCategoryIds.contains(shownCategories_[static_cast<std::size_t>(i)].id));
  }
  clearCategories_->setVisible(!state.selectedCategoryIds.isEmpty());
  showPeriodChips();
}

// setChecked does not send clicked, so drawing the chips never asks for a period again.
void ExpenseFilterPanel::showPeriodChips() {
  for (auto it = chips_.cbegin(); it != chips_.cend(); ++it) {
    const bool selected = it.key() == shown_.periodFilter;
    it.value()->setChecked(selected);
    it.value()->setAccessibleDescription(selected ? tr3(this, "선택됨", "選択中", "Selected") : QString());
  }
}

// Esc is taken only while the field has text; on an empty field it goes on to whatever else
// handles the key. Triggering the action lets the key and the button share one path.
bool ExpenseFilterPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !search_->text().isEmpty()) {
    clearSearch_->trigger();
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace brumelo

#include "moc_expense_filter_panel.cpp"
