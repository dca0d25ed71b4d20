/*
 * Builds the search page once, in the constructor, and from then on redraws it from the view
 * model's state. The field, the chips' sheets and the reset button call the view model; the change
 * comes back through the listener to showState(), which refreshes chips, summary, rows and the
 * page on view. Opening a result waits for the pushed page's answer and reads again when it is
 * true. The listener has to be in place before start() and gone before the screen is.
 */
#include "features/expense/presentation/expense_search_screen.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/async.h"
#include "features/expense/presentation/expense_search_delegate.h"
#include "features/expense/presentation/expense_search_list_model.h"
#include "features/expense/presentation/expense_search_period.h"
#include "features/expense/presentation/expense_table_style.h"
#include "l10n/app_localizations.h"
#include "l10n/texts.h"
#include "services/category_service.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/accessible_role.h"
#include "widgets/app_bar.h"
#include "widgets/bottom_sheet.h"
#include "widgets/empty_state.h"
#include "widgets/error_view.h"
#include "widgets/item_view_focus.h"
#include "widgets/material_icons.h"
#include "widgets/page_chrome.h"

namespace brumelo {
namespace {

QPushButton* makeChip(const QString& name, QWidget* parent) {
  auto* chip = new QPushButton(parent);
  chip->setObjectName(name);
  chip->setCheckable(true);
  // Outside a dialog a push button answers Return and Enter only with autoDefault on; without it
  // the chips would react to Space and the mouse alone.
  chip->setAutoDefault(true);
  chip->setCursor(Qt::PointingHandCursor);
  setStyleRole(chip, StyleRole::pillChip);
  // Checked only to show a filter in force: each chip opens a sheet.
  readAsDialogButton(chip);
  return chip;
}

void setChip(QPushButton* chip, const QString& icon, const QString& text, bool highlighted, const QString& name) {
  chip->setChecked(highlighted);
  const QColor color = highlighted ? expenseTableAccent() : AppColors::of(chip).textSecondary();
  chip->setIcon(MaterialIcons::instance().icon(icon, color, 16));
  chip->setText(text);
  // "카테고리" alone while none is chosen, not "카테고리, 카테고리".
  chip->setAccessibleName(nameWithValue(name, text == name ? QString() : text));
}

}  // namespace

QString expenseSearchCountText(int count, const QWidget* context) {
  const QString n = QString::number(count);
  return tr3(context, QStringLiteral("총 ") + n + QStringLiteral("건"),
             QStringLiteral("合計") + n + QStringLiteral("件"),
             QStringLiteral("Total ") + n + QStringLiteral(" items"));
}

// Zero gives the same texts that showState() passes to setChip() as the chip's name, so setChip()
// finds them equal and the name is read out once.
QString expenseSearchCategoryChipText(int selected, const QWidget* context) {
  if (selected == 0) return tr3(context, "카테고리", "カテゴリー", "Category");
  const QString n = QString::number(selected);
  return tr3(context, n + QStringLiteral("개"), n + QStringLiteral("件"), n);
}

ExpenseSearchScreen::ExpenseSearchScreen(std::shared_ptr<ExpenseSearchViewModel> viewModel,
                                         std::shared_ptr<const CategoryService> categories,
                                         ExpenseSearchNavigation navigation, std::optional<QString> category,
                                         bool autoFocus, QWidget* parent)
    : QWidget(parent),
      viewModel_(std::move(viewModel)),
      categories_(std::move(categories)),
      navigation_(std::move(navigation)),
      pickRange_(&DateRangePickerDialog::pick) {
  setObjectName(QStringLiteral("ExpenseSearchScreen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new AppBar(this, tr3(this, "지출 검색", "支出検索", "Search Expenses"), AppBar::Leading::back,
                               [this] { navigation_.pop(); }));

  auto* top = new QWidget(this);
  auto* column = new QVBoxLayout(top);
  column->setContentsMargins(Metrics::spaceXl, Metrics::spaceS, Metrics::spaceXl, Metrics::spaceS);
  column->setSpacing(Metrics::spaceM);
  search_ = new QLineEdit(top);
  search_->setObjectName(QStringLiteral("SearchField"));
  search_->setPlaceholderText(tr3(this, "사용처, 메모로 검색", "利用先、メモで検索", "Search by store or memo"));
  search_->setAccessibleName(search_->placeholderText());
  search_->setClearButtonEnabled(true);
  search_->addAction(MaterialIcons::instance().icon(QStringLiteral("search"), AppColors::of(this).textSecondary(), 18),
                     QLineEdit::LeadingPosition);
  // QLineEdit keeps the clear action and the leading icon in tool buttons of its own, so this loop
  // has to come after both were added. The clear one is known by the object name Qt gives its
  // action.
  for (QToolButton* fieldButton : search_->findChildren<QToolButton*>()) {
    const bool clear = fieldButton->defaultAction() &&
                       fieldButton->defaultAction()->objectName() == QLatin1String("_q_qlineeditclearaction");
    fieldButton->setAccessibleName(clear ? tr3(this, "지우기", "クリア", "Clear")
                                         : tr3(this, "검색", "検索", "Search"));
  }
  // Every change searches at once, the clear button's too.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { viewModel_->setSearchText(text); });
  column->addWidget(search_);

  auto* bar = new QHBoxLayout;
  bar->setSpacing(Metrics::spaceS);
  sortChip_ = makeChip(QStringLiteral("SortChip"), top);
  periodChip_ = makeChip(QStringLiteral("PeriodChip"), top);
  categoryChip_ = makeChip(QStringLiteral("CategoryChip"), top);
  connect(sortChip_, &QPushButton::clicked, this, [this] { showSortSheet(); });
  connect(periodChip_, &QPushButton::clicked, this, [this] { showPeriodSheet(); });
  connect(categoryChip_, &QPushButton::clicked, this, [this] { showCategorySheet(); });
  reset_ = new QPushButton(tr3(this, "초기화", "リセット", "Reset"), top);
  reset_->setObjectName(QStringLiteral("ResetFilters"));
  reset_->setAccessibleName(reset_->text());
  reset_->setAutoDefault(true);
  setStyleRole(reset_, StyleRole::textButton);
  connect(reset_, &QPushButton::clicked, this, [this] { viewModel_->resetFilters(); });
  bar->addWidget(sortChip_);
  bar->addWidget(periodChip_);
  bar->addWidget(categoryChip_);
  bar->addStretch(1);
  bar->addWidget(reset_);
  column->addLayout(bar);
  layout->addWidget(top);

  summary_ = new QFrame(this);
  summary_->setObjectName(QStringLiteral("SearchSummary"));
  setStyleRole(summary_, StyleRole::tintedHeader);
  auto* summaryRow = new QHBoxLayout(summary_);
  summaryRow->setContentsMargins(Metrics::spaceXl, Metrics::spaceS, Metrics::spaceXl, Metrics::spaceS);
  summaryCount_ = new QLabel(summary_);
  setStyleRole(summaryCount_, StyleRole::secondaryText);
  summaryTotal_ = new QLabel(summary_);
  summaryTotal_->setFont(AppTheme::font(15, QFont::Bold));
  summaryRow->addWidget(summaryCount_);
  summaryRow->addStretch(1);
  summaryRow->addWidget(summaryTotal_);
  layout->addWidget(summary_);

  pages_ = new QStackedWidget(this);
  busy_ = makeBusyView(pages_);
  pages_->addWidget(busy_);
  notSearched_ = new EmptyState(
      QStringLiteral("search"), tr3(this, "지출을 검색해보세요", "支出を検索しましょう", "Search your expenses"),
      tr3(this, "사용처, 메모로 검색할 수 있어요", "利用先、メモで検索できます", "Search by store or memo"), pages_);
  pages_->addWidget(notSearched_);
  noResults_ = new EmptyState(QStringLiteral("search_off"),
                              tr3(this, "검색 결과가 없어요", "検索結果がありません", "No results found"),
                              tr3(this, "다른 검색어나 필터를 시도해보세요", "他の検索語やフィルターをお試しください",
                                  "Try a different keyword or filter"),
                              pages_);
  pages_->addWidget(noResults_);
  error_ = new ErrorView(pages_);
  connect(error_, &ErrorView::actionRequested, this, [this] { viewModel_->reload(); });
  pages_->addWidget(error_);
  list_ = new QListView(pages_);
  list_->setObjectName(QStringLiteral("SearchResults"));
  list_->setAccessibleName(tr3(this, "검색 결과", "検索結果", "Search results"));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setUniformItemSizes(false);
  list_->setMouseTracking(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  model_ = new ExpenseSearchListModel(list_);
  list_->setModel(model_);
  // The delegate gets today as a function, so it can ask the clock anew instead of keeping the day
  // the screen was built on.
  delegate_ = new ExpenseSearchDelegate(
      model_, categories_, [vm = viewModel_.get()] { return vm->today(); }, list_);
  list_->setItemDelegate(delegate_);
  // Headings and results are rows of one model, so a click can land on a heading and has to be
  // dropped before expense() is asked for that row. An expense without an id has no page to open.
  const auto open = [this](const QModelIndex& index) {
    if (!index.isValid() || model_->entry(index.row()).isHeading()) return;
    const std::optional<qint64> id = model_->expense(index.row()).id;
    if (id) runGuarded(openExpense(*id));
  };
  connect(list_, &QListView::clicked, this, open);
  connect(list_, &QListView::activated, this, open);
  list_->installEventFilter(this);
  // Installed after the screen's own filter, so it runs first: the row kept while the focus was
  // away (or through a read, by its key) is current again before the screen looks for a result row.
  releaseCurrentCellOnFocusOut(list_, ExpenseSearchListModel::kKeyRole);
  pages_->addWidget(list_);
  layout->addWidget(pages_, 1);

  setTabOrder(search_, sortChip_);
  setTabOrder(sortChip_, periodChip_);
  setTabOrder(periodChip_, categoryChip_);
  setTabOrder(categoryChip_, reset_);
  setTabOrder(reset_, list_);

  listener_ = viewModel_->addListener([this](const ExpenseSearchState&, const ExpenseSearchState&) { showState(); });
  // Draws the state as it stands, a preset range included, without waiting for a first change.
  showState();
  // Last, so that the loading state and the results of the first search find the widgets built and
  // the listener attached.
  runGuarded(viewModel_->start(std::move(category)));
  if (autoFocus) {
    // The focus is set once control is back in the event loop, when the caller has had the chance
    // to place the new screen. With this as its context, the timer does nothing if the screen is
    // deleted first.
    QTimer::singleShot(0, this, [this] { search_->setFocus(Qt::OtherFocusReason); });
  }
}

// The view model is shared and can outlive the screen; a listener left behind would call
// showState() on a destroyed object.
ExpenseSearchScreen::~ExpenseSearchScreen() { viewModel_->removeListener(listener_); }

bool ExpenseSearchScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::FocusIn) {
    // With rows heading, result, result and no current row, the loop starts at row 0, skips the
    // heading and makes row 1 current. A current result is left as it is, and an empty list has no
    // row to offer.
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid() || model_->entry(current.row()).isHeading()) {
      // The result under a heading kept current, else the first result.
      for (int row = current.isValid() ? current.row() : 0; row < model_->rowCount(); ++row) {
        if (model_->entry(row).isHeading()) continue;
        list_->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
        break;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ExpenseSearchScreen::showState() {
  const ExpenseSearchState& state = viewModel_->state();
  const AppLocalizations& localizations = AppLocalizations::of(this);
  // The sort chip is never highlighted, since an order narrows nothing; its arrow alone tells the
  // direction. The other two light up under the same conditions that make hasActiveFilter() true,
  // so a lit chip and the reset button appear together.
  setChip(sortChip_, state.isAscending ? QStringLiteral("arrow_upward") : QStringLiteral("arrow_downward"),
          localizedLabel(state.sortOption, localizations), false, tr3(this, "정렬 기준", "並び替え", "Sort by"));
  setChip(periodChip_, QStringLiteral("calendar_today"),
          expenseSearchPeriodLabel(state.periodFilter, state.customStartDate, state.customEndDate, localizations),
          state.periodFilter != PeriodFilter::thisMonth, tr3(this, "기간", "期間", "Period"));
  setChip(categoryChip_, QStringLiteral("category"),
          expenseSearchCategoryChipText(static_cast<int>(state.selectedCategoryIds.size()), this),
          !state.selectedCategoryIds.isEmpty(), tr3(this, "카테고리", "カテゴリー", "Category"));
  reset_->setVisible(state.hasActiveFilter());
  followCategorySheet();

  const ExpenseSearchSummary summary = state.summary();
  // The bar depends on the results, the count on the budget: three results with one excluded read
  // "Total 2 items", and with all of them excluded the bar still shows, with 0.
  summary_->setVisible(!state.isLoading && !state.results.isEmpty());
  summaryCount_->setText(expenseSearchCountText(summary.count, this));
  summaryTotal_->setText(state.formatter.format(summary.total));

  // Kept for emptyState(), which has to name the same empty page as the choice made below.
  searched_ = state.hasSearched;
  // Only the date order keeps the rows of a day together; in another order a day's heading could
  // have to repeat, so the list is flat.
  const bool grouped = state.sortOption == SortOption::date;
  // Formatter and grouping are set before setResults() hands over the rows, so whatever the view
  // measures or paints for them already uses the new values.
  delegate_->setFormatter(state.formatter);
  model_->setFormatter(state.formatter);
  delegate_->setGrouped(grouped);
  model_->setResults(state.results, grouped);
  QWidget* page = list_;
  // Loading comes first because performSearch() leaves the last failure in the state while it
  // runs: after a retry the busy page shows, not the old error. A failure comes before the empty
  // check, since a failed search also leaves no results and would otherwise read as nothing found.
  if (state.isLoading) {
    page = busy_;
  } else if (!state.failureText.isEmpty()) {
    error_->setMessage(state.failureText);
    page = error_;
  } else if (state.results.isEmpty()) {
    page = state.hasSearched ? static_cast<QWidget*>(noResults_) : notSearched_;
  }
  pages_->setCurrentWidget(page);
}

QCoro::Task<> ExpenseSearchScreen::openExpense(qint64 id) {
  // The screen can be deleted while the pushed page is open, so self is checked after the wait
  // before any member is touched.
  QPointer<ExpenseSearchScreen> self(this);
  const QString location = QStringLiteral("/expense/") + QString::number(id);
  const QVariant changed = co_await navigation_.push(location);
  // An invalid QVariant converts to false, so a page closed without an answer does not cause a
  // read.
  if (!self || !changed.toBool()) co_return;
  viewModel_->reload();
}

}  // namespace brumelo

#include "moc_expense_search_screen.cpp"
