/*
 * Turns the current state into what the screen shows. render() picks one of three stacked pages,
 * fills the form when it is ready, then updates the app bar and places the first focus. Drawing
 * repeats with each state passed in, so signals are blocked where needed to keep it from looking
 * like user input, and the category list is rebuilt only when it differs. The texts of the amount,
 * store and memo are not written here, only their read-only flags and the store's placeholder. The
 * date can also be redrawn alone when the day changes.
 */
#include "features/expense_entry/presentation/desktop_expense_entry_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/async.h"
#include "features/expense_entry/presentation/expense_entry_view_model.h"
#include "core/router/focus_return.h"
#include "l10n/texts.h"
#include "widgets/accessible_role.h"
#include "widgets/alert_announcer.h"
#include "widgets/category_icon.h"
#include "widgets/check_box_state.h"
#include "widgets/error_view.h"
#include "widgets/scroll_page.h"

// Drawing a state: which page is shown, the form's fields and the app bar's actions.

#include "core/saturating_add.h"

namespace brumelo {

// ---- drawing ----

void DesktopExpenseEntryScreen::render(const State& state) {
  // The branch is chosen at compile time for each state type: the form is page 2, an error page 1,
  // and the remaining states share page 0. The two calls after it run for any state, because the
  // buttons must also be hidden when the form goes away.
  std::visit(
      [this](const auto& s) {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, Ready>) {
          pages_->setCurrentIndex(2);
          renderReady(s);
        } else if constexpr (std::is_same_v<T, ExpenseEntryUiState::Error>) {
          errorView_->setMessage(s.message);
          pages_->setCurrentIndex(1);
        } else {
          pages_->setCurrentIndex(0);
        }
      },
      state.value());
  updateActions();
  placeInitialFocus();
}

void DesktopExpenseEntryScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A state may have been drawn before the window was visible, when focus could not be placed yet;
  // this is the second chance.
  placeInitialFocus();
}

// Places the focus once in the screen's life, so later states do not pull it away from where the
// user is. Page 0 does not count as placed: the attempt is repeated when the form or an error
// appears.
void DesktopExpenseEntryScreen::placeInitialFocus() {
  if (focusPlaced_ || !isVisible() || pages_->currentIndex() == 0) return;
  focusPlaced_ = true;
  if (pages_->currentIndex() == 2 && !isReadOnly()) {
    amount_->setFocus(Qt::OtherFocusReason);
  } else {
    focusFirstControl(this);  // a control a screen reader names, not the bare screen
  }
}

// The form card's title and the button's accessible name both come from here, so they cannot drift
// apart.
QString DesktopExpenseEntryScreen::dateLabel(const QWidget* context) {
  return tr3(context, "일시", "日時", "Date & Time");
}

// If today is the 10th, the 9th reads "Yesterday", while the 8th and the 11th are written as
// yyyy-MM-dd. Today is passed in, so the result does not depend on when the function looks at a
// clock.
QString DesktopExpenseEntryScreen::formatDate(const QDateTime& date, const QDate& today, const QWidget* context) {
  const QDate day = date.date();
  if (day == today) return tr3(context, "오늘", "今日", "Today");
  if (day == today.addDays(-1)) return tr3(context, "어제", "昨日", "Yesterday");
  return day.toString(QStringLiteral("yyyy-MM-dd"));
}

void DesktopExpenseEntryScreen::renderDate(const Ready& form) {
  dateButton_->setText(formatDate(form.date, clock_().date(), this));
  // An explicit name replaces the button's text for screen readers, so the value has to be part of
  // it and is refreshed with the text.
  dateButton_->setAccessibleName(nameWithValue(dateLabel(this), dateButton_->text()));
}

// Redraws the date against the clock's current day, so that "Today" can become "Yesterday" without
// a new state. Does nothing while the form is not ready.
void DesktopExpenseEntryScreen::followDay() {
  if (const Ready* form = currentReady()) renderDate(*form);
}

void DesktopExpenseEntryScreen::followCategories() { runGuarded(viewModel_->followCategories()); }

void DesktopExpenseEntryScreen::renderReady(const Ready& form) {
  const bool readOnly = isReadOnly();
  renderDate(form);

  // Categories: rebuilt only when the list changed, so an open popup is not disturbed.
  QStringList ids;
  // The order of the ids counts in the comparison too, because the combo box's positions are used
  // as positions in categoryIds_.
  for (const Category& c : form.categories) ids << c.id;
  if (ids != categoryIds_) {
    const QSignalBlocker block(category_);
    category_->clear();
    for (const Category& c : form.categories) category_->addItem(CategoryIcon::icon(c.emoji, 18), c.name);
    categoryIds_ = ids;
  }
  {
    const QSignalBlocker block(category_);
    // With ids a, b, c and category b this selects 1. An empty id and one that is not in the list
    // both give -1, which shows the placeholder.
    category_->setCurrentIndex(form.categoryId.isEmpty() ? -1 : static_cast<int>(ids.indexOf(form.categoryId)));
  }

  currencySuffix_->setText(formatter().config().code() == QLatin1String("USD")   ? QStringLiteral("$")
                           : formatter().config().code() == QLatin1String("JPY") ? QStringLiteral("円")
                                                                                 : QStringLiteral("원"));
  amount_->setReadOnly(readOnly);
  store_->setReadOnly(readOnly);
  memo_->setReadOnly(readOnly);
  const Category* selected = form.selectedCategory();
  // Without a category the field shows a hint, otherwise the category's name. If the id has no
  // entry in the list, the first category's name stands in, or nothing when the list is empty.
  store_->setPlaceholderText(form.categoryId.isEmpty() ? tr3(this, "입력 (선택)", "入力（任意）", "Enter (optional)")
                             : selected                ? selected->name
                             : form.categories.empty() ? QString()
                                                       : form.categories.front().name);

  // Not offered where it cannot be used: a new expense from a receipt is never registered as a
  // fixed expense from here, and a row of an installment series repeats by its series.
  const bool fromReceipt = !isViewMode_ && !isEditMode_ && (arguments_.parsedData || arguments_.imagePath);
  fixedExpenseRow_->setVisible(!fromReceipt && !form.installmentGroupId);
  fixedExpense_->setEnabled(!readOnly);
  excluded_->setEnabled(!readOnly);
  showChecked(fixedExpense_, form.registerAsFixedExpense);
  // The sentence about monthly registration is for a box newly switched on; an expense that was
  // already fixed does not show it.
  const bool newRegistration = form.registerAsFixedExpense && !form.originalIsFixedExpense;
  const QString day = QString::number(form.date.date().day());
  fixedExpenseSubtitle_->setText(tr3(this, "매달 " + day + "일 지출이 등록됩니다",
                                     "毎月" + day + "日に支出が登録されます",
                                     "Registered on the " + day + "th of every month"));
  fixedExpenseSubtitle_->setVisible(newRegistration);
  showChecked(excluded_, form.isExcludedFromBudget);
  excludedSubtitle_->setVisible(form.isExcludedFromBudget);

  renderInstallment(form);
  renderItems(form);
  // The panel stands under the form: on a low window a new sentence scrolls it into view.
  if (showAlertText(errorBox_, errorBoxText_, form.errorMessage)) scrollIntoView(errorBox_);
}

// A set editingExpenseId marks a stored expense. Absent values count as 0 months and payment 1. A
// stored third payment of twelve reads "Payment 3/12", a new expense over six months "6 months ▸",
// and a new one without months "Lump sum ▸". Registering as a fixed expense hides the badge, the
// chip and the line below.
void DesktopExpenseEntryScreen::renderInstallment(const Ready& form) {
  const bool loaded = form.editingExpenseId.has_value();
  const int months = form.installmentMonths.value_or(0);
  const QString current = QString::number(form.installmentCurrent.value_or(1));
  const QString n = QString::number(months);
  const bool chipShown = !form.registerAsFixedExpense;
  paidOffBadge_->setVisible(chipShown && loaded && form.isEarlyPayoff);
  // A stored single payment stays one, so it is offered no month choice.
  const bool storedSinglePayment = loaded && !form.installmentGroupId && months <= 1;
  // For a stored expense paid off early the badge takes the chip's place, so the two are never
  // shown together.
  installmentChip_->setVisible(chipShown && !(loaded && form.isEarlyPayoff) && !storedSinglePayment);
  if (loaded && months > 1) {
    installmentChip_->setText(
        tr3(this, current + "/" + n + "회차", current + "/" + n + "回目", "Payment " + current + "/" + n));
  } else {
    installmentChip_->setText(
        (months > 1 ? tr3(this, n + "개월", n + "ヶ月", n + " months") : tr3(this, "일시불", "一括払い", "Lump sum")) +
        QStringLiteral(" ▸"));
  }

  // The label names the control; the description tells what it holds now.
  installmentChip_->setAccessibleDescription(installmentChip_->text());

  const bool line = !form.registerAsFixedExpense && loaded && months >= 2;
  installmentLine_->setVisible(line);
  // The labels keep their old text here, which is not seen because their container is hidden.
  if (!line) return;
  const CurrencyFormatter fmt = formatter();
  const QString amount = fmt.format(form.amount);
  // In this case form.amount is shown as the lump sum; below it is the monthly payment.
  if (form.isEarlyPayoff) {
    paidOffAt_->setText(QStringLiteral("✓ ") +
                        tr3(this, current + "회차에서 완납", current + "回目で完済", "Paid off at payment " + current));
    installmentSummary_->setText(tr3(this, n + "개월 할부 → " + amount + " 일시 납부",
                                     n + "ヶ月分割 → " + amount + " 一括納付",
                                     n + "-month installment → " + amount + " lump sum"));
    paidOffAt_->show();
    payOffChip_->hide();
    return;
  }
  paidOffAt_->hide();
  // A monthly 50000 over 12 months gives a total of 600000.
  const QString total = fmt.format(saturatingMultiply(form.amount, months));
  installmentSummary_->setText(tr3(this, "월 " + amount + " · 총 " + total, "月" + amount + " · 合計" + total,
                                   "Monthly " + amount + " · Total " + total));
  // On the last payment, such as 12 of 12, nothing is left to pay off early.
  payOffChip_->setVisible(form.installmentCurrent.value_or(1) < months);
}

void DesktopExpenseEntryScreen::renderItems(const Ready& form) {
  itemsCard_->setVisible(!form.items.empty());
  // takeAt() hands the item over to the caller, and deleting the item does not delete its widget,
  // so both are deleted. The labels go with their row.
  while (QLayoutItem* item = itemRows_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const CurrencyFormatter fmt = formatter();
  for (const PurchaseItem& p : form.items) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto* name = new QLabel(p.name);
    name->setTextFormat(Qt::PlainText);
    layout->addWidget(name, 1);
    // A quantity of 1 is left unmarked. The price beside it is already the total for the row, so
    // it is not multiplied.
    if (p.quantity > 1) layout->addWidget(new QLabel(QStringLiteral("x") + QString::number(p.quantity)));
    layout->addWidget(new QLabel(fmt.format(truncatedAmount(p.totalPrice))));
    itemRows_->addWidget(row);
  }
}

// A save in progress is known from the state or from the screen's own saveRunning_, and either one
// blocks another. isProcessing_ matters in view mode only.
bool DesktopExpenseEntryScreen::saveEnabled(const Ready& form) const {
  if (!form.canSave() || form.isSaving || saveRunning_) return false;
  return !(isViewMode_ && isProcessing_);
}

void DesktopExpenseEntryScreen::updateActions() {
  const Ready* form = currentReady();
  saveButton_->setVisible(form != nullptr);
  if (deleteButton_) {
    deleteButton_->setVisible(form != nullptr);
    deleteButton_->setEnabled(!isProcessing_);
  }
  // Past this point the form's values are read; without a form the buttons are already hidden.
  if (!form) return;
  saveButton_->setEnabled(saveEnabled(*form));
  // The same two save flags as in saveEnabled(), so the "…" appears only on a disabled button.
  const bool busy = form->isSaving || saveRunning_;
  saveButton_->setText(busy          ? QStringLiteral("…")
                       : isEditMode_ ? tr3(this, "수정하기", "修正する", "Update")
                                     : tr3(this, "저장", "保存", "Save"));
}

}  // namespace brumelo
