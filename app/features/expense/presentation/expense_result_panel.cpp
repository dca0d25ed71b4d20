/*
 * Shows one search state at a time: the constructor builds the widgets once, and setState() pushes
 * each new state into the table model, the title line and the page stack. A copy of that state
 * stays in shown_, which the row click handler and updateTotals() read later. The buttons change
 * no state here; they call out through actions_, and the panel follows when setState() is called
 * again. The currency lives in the table model, so both ways of refreshing the total read it from
 * there.
 */
#include "features/expense/presentation/expense_result_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/router/focus_return.h"
#include "core/saturating_add.h"
#include "features/expense/presentation/expense_table_model.h"
#include "features/expense/presentation/expense_table_style.h"
#include "features/expense/presentation/expense_table_view.h"
#include "l10n/texts.h"
#include "services/category_service.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/empty_state.h"
#include "widgets/error_view.h"
#include "widgets/elided_label.h"
#include "widgets/material_icons.h"
#include "widgets/progress_spinner.h"

namespace brumelo {
namespace {

constexpr QSize kLoadingBarSize(160, 4);  // the thin bar of a running search, centred

// The icon is tinted when the button is built. Another colour later needs a new icon, as
// setState() does for the export button.
QPushButton* iconButton(const QString& icon, const QString& text, const QColor& iconColor, QWidget* parent) {
  auto* button = new QPushButton(MaterialIcons::instance().icon(icon, iconColor, 18), text, parent);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

// Fractions are summed before the cut, so 1.6 and 1.6 give 3.2 and then 3, where cutting each
// amount first would give 2. Expenses excluded from the budget are skipped here although they stay
// listed and counted, so the count and the total can cover different rows.
qint64 ExpenseResultPanel::countedTotal(const ExpenseTableResults& results) {
  AmountTotal total;
  for (int i = 0; i < results.size(); ++i) {
    if (!results.at(i).isExcludedFromBudget) total.add(results.at(i).amount);
  }
  return total.whole();
}

// Apart from retry, the actions are called without a test for an empty function, so they have to
// be set before a button or row is used.
ExpenseResultPanel::ExpenseResultPanel(std::shared_ptr<const CategoryService> categories, CurrencyFormatter formatter,
                                       ExpenseResultActions actions, QWidget* parent)
    : QFrame(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("ExpenseResultPanel"));
  setStyleRole(this, StyleRole::card);
  const QColor accent = expenseTableAccent();

  auto* icon = new QLabel(this);
  icon->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("receipt_long"), accent, 22));
  // The title gives way first when the window is at its narrowest: the buttons keep their text.
  auto* title = new ElidedLabel(tr3(this, "지출", "支出", "Expenses"), this);
  title->setFont(AppTheme::font(17, QFont::DemiBold));
  title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("ResultCount"));
  setStyleRole(count_, StyleRole::countBadge);
  total_ = new QLabel(this);
  total_->setObjectName(QStringLiteral("ResultTotal"));
  total_->setFont(AppTheme::font(16, QFont::Bold));

  select_ = iconButton(QStringLiteral("checklist"), QStringLiteral("선택"), accent, this);
  setStyleRole(select_, StyleRole::outlinedButton);
  connect(select_, &QPushButton::clicked, this, [this] { actions_.toggleSelectMode(); });
  export_ = iconButton(QStringLiteral("download"), QStringLiteral("Excel 저장"), Qt::white, this);
  setStyleRole(export_, StyleRole::filledButton);
  connect(export_, &QPushButton::clicked, this, [this] { actions_.exportToExcel(); });
  // While exporting, a turning circle takes the download icon's place inside the button.
  auto* spinner = new ProgressSpinner(16, 2, export_);
  spinner->setColor(Qt::white);
  spinner->resize(spinner->sizeHint());
  // The spinner lies on top of the button, so mouse events have to pass through it to the button.
  spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
  spinner->hide();
  exportSpinner_ = spinner;
  cancel_ = iconButton(QStringLiteral("close"), QStringLiteral("취소"), accent, this);
  setStyleRole(cancel_, StyleRole::outlinedButton);
  // Cancel calls the same toggle as the select button. It means "leave" only because setState()
  // shows this button in select mode alone.
  connect(cancel_, &QPushButton::clicked, this, [this] { actions_.toggleSelectMode(); });
  deleteSelected_ = iconButton(QStringLiteral("delete"), QString(), Qt::white, this);
  setStyleRole(deleteSelected_, StyleRole::dangerButton);
  connect(deleteSelected_, &QPushButton::clicked, this, [this] { actions_.deleteSelected(); });

  auto* titleLine = new QHBoxLayout;
  titleLine->setContentsMargins(Metrics::spaceXl, Metrics::spaceM, Metrics::spaceL, Metrics::spaceM);
  titleLine->setSpacing(Metrics::spaceS);
  titleLine->addWidget(icon);
  titleLine->addWidget(title);
  titleLine->addWidget(count_);
  titleLine->addSpacing(Metrics::spaceS);
  titleLine->addWidget(total_);
  titleLine->addStretch();
  // All four buttons share the line after the stretch, which keeps them at the right. setState()
  // shows select and export, or cancel and, once something is ticked, delete.
  for (QPushButton* button : {select_, export_, cancel_, deleteSelected_}) titleLine->addWidget(button);

  // The lambda keeps its own shared pointer, so the category service lives as long as the model
  // can ask for names. categories is copied, not moved, because the view takes it next.
  model_ = new ExpenseTableModel([categories](const QString& id) { return categories->getNameSync(id); },
                                 std::move(formatter), this);
  view_ = new ExpenseTableView(model_, categories, this);
  connect(view_->header(), &ExpenseTableHeader::selectAllClicked, this, [this] { actions_.selectAll(); });
  connect(view_, &ExpenseTableView::selectAllRequested, this, [this] { actions_.selectAll(); });
  connect(view_, &ExpenseTableView::leaveSelectModeRequested, this, [this] { actions_.toggleSelectMode(); });
  // The id is looked up at the moment of the click, from the rows the model holds then. An expense
  // without an id gives an empty optional, and the click is ignored.
  const auto idOf = [this](int row) { return model_->expenseAt(row).id; };
  connect(view_, &ExpenseTableView::rowClicked, this, [this, idOf](int row) {
    const auto id = idOf(row);
    if (!id) return;
    // Select mode is tested first, so clicking an unreadable row there ticks it for the bulk
    // delete instead of deleting it at once.
    if (shown_.isSelectMode) {
      actions_.toggleSelection(*id);
    } else if (model_->expenseAt(row).isUnreadable) {
      actions_.deleteExpense(*id);  // it cannot be opened: deleting it is all it offers
    } else {
      actions_.openExpense(*id);
    }
  });
  connect(view_, &ExpenseTableView::editRequested, this, [this](qint64 id) { actions_.openExpense(id); });
  connect(view_, &ExpenseTableView::deleteRequested, this, [this](qint64 id) { actions_.deleteExpense(id); });

  loading_ = new QProgressBar(this);
  // An equal minimum and maximum of 0 makes Qt draw a busy bar without a percentage.
  loading_->setRange(0, 0);
  loading_->setTextVisible(false);
  loading_->setFixedSize(kLoadingBarSize);
  loading_->setAccessibleName(tr3(this, "검색 중", "検索中", "Searching"));
  auto* loadingPage = new QWidget(this);
  // The focus waits here, on the page named as the bar, while the table behind it is read again.
  loadingPage->setAccessibleName(loading_->accessibleName());
  markAsLoadingView(loadingPage);
  auto* loadingLayout = new QVBoxLayout(loadingPage);
  loadingLayout->addWidget(loading_, 0, Qt::AlignCenter);

  empty_ = new EmptyState(QStringLiteral("search_off"), QStringLiteral("검색 결과가 없습니다"), {}, this);

  error_ = new ErrorView(this);
  error_->setObjectName(QStringLiteral("ExpenseTableError"));
  connect(error_, &ErrorView::actionRequested, this, [this] {
    if (actions_.retry) actions_.retry();
  });

  // The order of these calls fixes the page numbers that setState() uses: 0 loading, 1 empty, 2
  // table, 3 error. Adding or moving a page means changing the index there too.
  body_ = new QStackedWidget(this);
  body_->addWidget(loadingPage);
  body_->addWidget(empty_);
  body_->addWidget(view_);
  body_->addWidget(error_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(titleLine);
  layout->addWidget(makeDivider(this));
  layout->addWidget(body_, 1);
  // Comes last because setState() touches nearly every widget made above. It brings them in line
  // with the default state before the first search.
  setState(shown_);
}

void ExpenseResultPanel::setFormatter(const CurrencyFormatter& formatter) {
  // The model takes the formatter first, since updateTotals() formats with the model's one.
  model_->setFormatter(formatter);
  updateTotals();
}

void ExpenseResultPanel::updateTotals() {
  // A row that cannot be read is listed so that it can be deleted, but counts in no figure.
  int readable = 0;
  // Five results of which one is unreadable show "4건".
  for (int i = 0; i < shown_.searchResults.size(); ++i) readable += shown_.searchResults.at(i).isUnreadable ? 0 : 1;
  count_->setText(QString::number(readable) + QStringLiteral("건"));
  total_->setText(model_->formatter().format(countedTotal(shown_.searchResults)));
}

void ExpenseResultPanel::setState(const ExpenseTableState& state) {
  // Stored before updateTotals() runs, because that reads shown_ and not the argument.
  shown_ = state;
  model_->setResults(state.searchResults);
  // Outside select mode the model gets an empty selection, so ids still held in the state mark no
  // rows.
  model_->setSelection(state.isSelectMode ? state.selectedIds : QList<qint64>());
  view_->setSelectMode(state.isSelectMode);
  view_->header()->setAllSelected(state.allResultsSelected());
  updateTotals();

  const bool hasResults = !state.searchResults.isEmpty();
  select_->setVisible(!state.isSelectMode);
  select_->setEnabled(hasResults);
  export_->setVisible(!state.isSelectMode);
  export_->setEnabled(hasResults && !state.isExporting);
  export_->setText(state.isExporting ? QStringLiteral("내보내는 중...") : QStringLiteral("Excel 저장"));
  if (state.isExporting) {
    // A transparent icon of the same size keeps the text in place and leaves the gap that the
    // spinner fills.
    export_->setIcon(MaterialIcons::instance().icon(QStringLiteral("download"), Qt::transparent, 18));
    // Worked out on each call, as the button's height depends on layout and style: a 36 px button
    // and a 16 px spinner give y = 10.
    exportSpinner_->move(15, (export_->height() - exportSpinner_->height()) / 2);
  } else {
    export_->setIcon(MaterialIcons::instance().icon(QStringLiteral("download"), Qt::white, 18));
  }
  exportSpinner_->setVisible(state.isExporting);
  cancel_->setVisible(state.isSelectMode);
  deleteSelected_->setVisible(state.isSelectMode && !state.selectedIds.isEmpty());
  deleteSelected_->setText(QString::number(state.selectedIds.size()) + QStringLiteral("건 삭제"));

  // A failure text counts only once loading is over, so a retry shows the loading page even if the
  // old text is still in the state.
  const bool failed = !state.isLoading && !state.failureText.isEmpty();
  count_->setVisible(!state.isLoading && !failed);
  total_->setVisible(!state.isLoading && !failed);
  if (failed) error_->setMessage(state.failureText);
  // Loading wins over failure, and failure over results. The empty page is therefore reached only
  // by a finished read that did not fail and found nothing.
  body_->setCurrentIndex(state.isLoading ? 0 : (failed ? 3 : (hasResults ? 2 : 1)));
}

}  // namespace brumelo

#include "moc_expense_result_panel.cpp"
