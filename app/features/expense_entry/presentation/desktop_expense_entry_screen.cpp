/*
 * Connects the form's widgets to the entry view model in a loop: input goes out through send() as
 * an intent, and the new state comes back through the listener to onState(), which redraws, fills
 * the typed fields and opens the dialogs the state asks for. A save leaves through onSaveTapped()
 * and returns as a Saved state, which onSaved() reports before closeWith() ends the screen. Dialog
 * answers and awaited steps can arrive after the screen is gone, so they check a QPointer to it
 * first.
 */
#include "features/expense_entry/presentation/desktop_expense_entry_screen.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/async.h"
#include "core/calendar.h"
#include "core/dialog_wait.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "features/expense_entry/presentation/entry_screen_dialogs.h"
#include "features/expense_entry/presentation/expense_entry_dialogs.h"
#include "features/expense_entry/presentation/expense_entry_view_model.h"
#include "l10n/texts.h"
#include "theme/app_theme.h"
#include "widgets/entry_dialog.h"
#include "widgets/error_view.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"
#include "core/saturating_add.h"

namespace brumelo {
namespace {

namespace ee = expense_entry;

}  // namespace

// The two mode flags are computed from the member arguments_, as the parameter has been moved from
// by then. This relies on arguments_ being declared before them in the class.
DesktopExpenseEntryScreen::DesktopExpenseEntryScreen(std::shared_ptr<ExpenseEntryViewModel> viewModel,
                                                     ExpenseEntryServices services,
                                                     ExpenseEntryScreenArguments arguments, CloseAction close,
                                                     Clock clock, QWidget* parent)
    : QWidget(parent),
      viewModel_(std::move(viewModel)),
      services_(std::move(services)),
      arguments_(std::move(arguments)),
      close_(std::move(close)),
      clock_(std::move(clock)),
      isEditMode_(arguments_.editExpenseId.has_value()),
      isViewMode_(arguments_.viewExpenseId.has_value() && !arguments_.editExpenseId) {
  setObjectName(QStringLiteral("DesktopExpenseEntryScreen"));
  setAttribute(Qt::WA_StyledBackground);
  // A click on an empty part of the form takes the focus out of the field, while Tab does not stop
  // at the screen itself.
  setFocusPolicy(Qt::ClickFocus);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  buildAppBar(root);

  // The pages are added as progress, error view and form, which gives them the indexes 0, 1 and 2.
  pages_ = new QStackedWidget(this);
  auto* progress = new QWidget;
  auto* progressLayout = new QVBoxLayout(progress);
  auto* bar = new QProgressBar;
  // An empty range makes the bar a busy indicator without a percentage.
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setMaximumWidth(200);
  progressLayout->addWidget(bar, 0, Qt::AlignCenter);
  pages_->addWidget(progress);

  errorView_ = new ErrorView(this, tr3(this, "닫기", "閉じる", "Close"));
  errorView_->actionButton()->setObjectName(QStringLiteral("errorCloseButton"));
  connect(errorView_, &ErrorView::actionRequested, this, [this] { closeWith(QVariant()); });
  pages_->addWidget(errorView_);
  pages_->addWidget(buildFormPage());
  root->addWidget(pages_, 1);
  // Ctrl+S saves wherever the focus is on the screen, also in a field that takes typed keys.
  auto* save = new QShortcut(QKeySequence::Save, this);
  save->setContext(Qt::WidgetWithChildrenShortcut);
  connect(save, &QShortcut::activated, this, [this] { runGuarded(onSaveTapped()); });
  // Enter presses a focused button here as it does in a dialog.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(true);

  // The listener holds a bare this, so the number returned here is kept for the destructor to
  // remove it; a view model that lives longer would otherwise call into a destroyed screen.
  listener_ = viewModel_->addListener([this](const State& previous, const State& next) { onState(&previous, next); });
  // The form may be ready already (its categories load without waiting): its first state's
  // reactions (the route's extras) run as for a later one.
  onState(nullptr, viewModel_->state());

  const std::optional<qint64> load = isViewMode_ ? arguments_.viewExpenseId : arguments_.editExpenseId;
  if (load) {
    // The load starts from the event loop, after the constructor has returned. With this as the
    // timer's context it is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this, id = *load] { send(ee::LoadExpenseForEdit{id}); });
  }
}

DesktopExpenseEntryScreen::~DesktopExpenseEntryScreen() { viewModel_->removeListener(listener_); }

// Null while the state is anything but Ready, for example after a save. The pointer belongs to the
// view model's state, so callbacks that run later ask for it again instead of keeping it.
const DesktopExpenseEntryScreen::Ready* DesktopExpenseEntryScreen::currentReady() const {
  return viewModel().state().as<Ready>();
}

// Starts the intent without waiting for it; its effect arrives through onState().
void DesktopExpenseEntryScreen::send(ExpenseEntryIntent intent) { runGuarded(viewModel().onIntent(std::move(intent))); }

void DesktopExpenseEntryScreen::closeWith(QVariant result) {
  if (closed_) return;
  // Set before the call, so that a second close, even one made from within close_, is ignored and
  // the first result counts.
  closed_ = true;
  if (close_) close_(std::move(result));
}

void DesktopExpenseEntryScreen::showFailure(const QString& message) {
  MessageBar::show(this, message, MessageBar::Kind::failure);
}

void DesktopExpenseEntryScreen::showSuccess(const QString& message) {
  MessageBar::show(this, message, MessageBar::Kind::success);
}

// ---- editing ----

// Read-only, the drop-down neither opens nor changes; a click (or Space) starts editing without
// moving the focus. Keys that move on, leave or save pass, and the wheel scrolls the form.
bool DesktopExpenseEntryScreen::filterReadOnlyCategory(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      startEditing();
      return true;
    case QEvent::Wheel:
      // Returning true keeps the wheel from the drop-down, and ignoring the event lets Qt pass it
      // on to the parent, where it can scroll.
      event->ignore();
      return true;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
          return false;
        case Qt::Key_Space:
          startEditing();
          return true;
        default:
          // Other keys are swallowed, since a letter or an arrow would change the selection. With
          // Ctrl or Meta held they pass, so Ctrl+S still reaches its shortcut.
          return !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
      }
    }
    default:
      return false;
  }
}

bool DesktopExpenseEntryScreen::eventFilter(QObject* watched, QEvent* event) {
  if (filterReceiptDrag(event)) return true;
  // Comes before the text fields' branch because the drop-down needs its clicks consumed, while
  // the fields below let theirs through.
  if (watched == category_ && isReadOnly()) return filterReadOnlyCategory(event);
  if (isReadOnly() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
    // Typing into a read-only field starts editing as a click does, and the key then edits it.
    bool startsEditing = event->type() == QEvent::MouseButtonPress;
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const QString text = key->text();
      // Backspace and Delete are named because their text is not printable. Tab and Enter fail the
      // print test and Ctrl+C the modifier test, so moving about or copying leaves the form
      // read-only.
      startsEditing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                      (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier));
    }
    if (startsEditing) {
      if (watched == amount_) startEditing(amount_);
      if (watched == store_) startEditing(store_);
      // The text area gets its keys itself but its mouse presses on the viewport, so both are
      // compared.
      if (watched == memo_ || watched == memo_->viewport()) startEditing(memo_);
    }
  }
  // The event is not consumed, so the click or key that started editing still reaches the field.
  return QWidget::eventFilter(watched, event);
}

// Does nothing outside view mode or once editing has begun. No new state comes from the view model
// for this switch, so the form is redrawn here. Without a focus widget the focus stays where it
// is.
void DesktopExpenseEntryScreen::startEditing(QWidget* focus) {
  if (!isViewMode_ || isEditing_) return;
  isEditing_ = true;
  if (const Ready* form = currentReady()) renderReady(*form);
  if (focus) {
    QPointer<QWidget> target = focus;
    // Waits until the current event is handled, so that its own focus change does not override
    // this one; the field may be gone by then.
    QTimer::singleShot(0, this, [target] {
      if (target) target->setFocus(Qt::MouseFocusReason);
    });
  }
}

void DesktopExpenseEntryScreen::showDatePicker() {
  const Ready* form = currentReady();
  if (!form) return;
  const QDate today = clock_().date();
  const QDate last = calendar::lastDayOfMonth(today.year(), today.month() + 1);
  EntryScreenDialogs::showDatePicker(
      this, form->date.date(), QDate(2020, 1, 1), last, [this, self = QPointer(this)](QDate day) {
        if (!self) return;
        const Ready* now = currentReady();
        if (!now) return;
        // The form is read again when the day is picked, as it may have changed while the picker
        // was open. The time is kept to the minute: a form at 14:30 moved to the 5th becomes the
        // 5th, 14:30.
        const QTime time = now->date.time();
        send(ee::SelectDate{calendar::localDateTime(day.year(), day.month(), day.day(), time.hour(), time.minute())});
      });
}

void DesktopExpenseEntryScreen::onInstallmentChip() {
  const Ready* form = currentReady();
  if (!form || isReadOnly()) return;
  // A missing count and a count of 1 both mean no installment. A stored row with 2 or more months
  // cannot get another count here; the dialog shown instead leads to the delete flow.
  if (form->editingExpenseId && form->installmentMonths.value_or(0) > 1) {
    showEditBlocked();
    return;
  }
  showInstallmentPicker();
}

void DesktopExpenseEntryScreen::showEditBlocked() {
  ExpenseEntryDialogs::showInstallmentEditBlockedDialog(this, [self = QPointer(this)] {
    if (self) self->showDeleteFlow();
  });
}

void DesktopExpenseEntryScreen::showInstallmentPicker() {
  const Ready* form = currentReady();
  if (!form) return;
  if (isEditMode_ && form->installmentMonths.value_or(0) > 1) {
    showEditBlocked();
    return;
  }
  EntryScreenDialogs::showInstallmentPicker(this, formatter(), form->amount, form->installmentMonths.value_or(0),
                                            [self = QPointer(this)](int months) {
                                              if (!self) return;
                                              // One month or less means paying at once and clears
                                              // the installment, while 3 sends SelectInstallment
                                              // with 3.
                                              if (months > 1) {
                                                self->send(ee::SelectInstallment{months});
                                              } else {
                                                self->send(ee::ClearInstallment{});
                                              }
                                            });
}

// ---- save ----

QCoro::Task<> DesktopExpenseEntryScreen::onSaveTapped() {
  const Ready* form = currentReady();
  if (!form || !saveEnabled(*form)) co_return;
  // Set before the first wait, so a second tap finds the save already running.
  saveRunning_ = true;
  updateActions();
  QPointer<DesktopExpenseEntryScreen> self(this);
  // Runs on each way out, whether by an early return, a declined warning or an exception, so the
  // save button does not stay blocked.
  const auto finish = qScopeGuard([self] {
    if (!self) return;
    self->saveRunning_ = false;
    self->updateActions();
  });

  // Changing a stored expense skips the duplicate check, which is for new ones.
  if (isViewMode_ || isEditMode_) {
    co_await viewModel().onIntent(ee::UpdateExpense{});
    co_return;
  }
  std::optional<DuplicateCheckResult> check;
  try {
    // The form pointer is used only up to here, before anything is awaited; the state behind it
    // may be replaced later.
    check = services_.checkDuplicate(form->date.toMSecsSinceEpoch(), form->store, static_cast<double>(form->amount));
  } catch (...) {
    // A failed check must not cost the user the expense: log it and save.
    logLine(lcExpenseEntry(), QStringLiteral("[ExpenseEntry] 중복 검사 실패: ") + errorText(std::current_exception()));
  }
  if (check && check->isDuplicate) {
    // Shared between the dialog's action and this coroutine, as either may end first. It starts
    // false, so closing the warning without an answer cancels the save.
    auto saveAnyway = std::make_shared<bool>(false);
    EntryDialog* dialog =
        EntryScreenDialogs::showDuplicateWarningDialog(this, check->reason, {}, [saveAnyway] { *saveAnyway = true; });
    co_await openAndWait(dialog);
    if (!self || !*saveAnyway) co_return;
  }
  co_await viewModel().onIntent(ee::SaveExpense{});
}

// previous is null for the call made in the constructor, which then counts as having had no form
// and no dialog request before.
void DesktopExpenseEntryScreen::onState(const State* previous, const State& next) {
  render(next);
  if (const auto* saved = next.as<ExpenseEntryUiState::Saved>()) {
    onSaved(*saved);
    return;
  }
  const Ready* form = next.as<Ready>();
  if (!form) return;
  const Ready* before = previous ? previous->as<Ready>() : nullptr;

  // The typed fields follow the stored row when it is read: at first, and again when a save found
  // it changed since and shows it as it is now.
  const bool reread = before && before->originalExpense != form->originalExpense;
  // Other states leave the fields alone, or each keystroke that changes the state would write over
  // the text and move the cursor.
  if ((isViewMode_ || isEditMode_) && form->editingExpenseId && (!isInitialized_ || reread)) {
    isInitialized_ = true;
    // Silences the change signals, so that filling the fields is not taken for typing.
    const QSignalBlocker blockStore(store_);
    const QSignalBlocker blockMemo(memo_);
    const QSignalBlocker blockAmount(amount_);
    store_->setText(form->store);
    memo_->setPlainText(form->memo);
    // An amount of 0 leaves the field empty instead of putting a 0 in front of what the user
    // types; 12000 is written as plain digits.
    amount_->setText(form->amount < 1 ? QString() : QString::number(form->amount));
  }
  applyRouteParsedData();
  if (!isViewMode_ && !isEditMode_ && !initialDateApplied_ && arguments_.date) {
    // Set before the intent is queued, because the state that SelectDate brings comes through here
    // again and would queue another.
    initialDateApplied_ = true;
    QTimer::singleShot(0, this, [this, date = *arguments_.date] { send(ee::SelectDate{date}); });
  }
  // Opens only when the request rises from false to true. Later states that still carry the
  // request would otherwise stack a second warning on the first.
  if (form->showUnlinkFixedExpenseWarning && !(before && before->showUnlinkFixedExpenseWarning)) {
    QPointer<DesktopExpenseEntryScreen> self(this);
    EntryDialog* warning = ExpenseEntryDialogs::showUnlinkFixedExpenseWarningDialog(
        this,
        [self] {
          if (self) self->send(ee::DismissUnlinkWarning{});
        },
        [self] {
          if (self) self->send(ee::ConfirmUnlinkFixedExpense{});
        });
    // Esc or a click beside the card answers as Cancel does, so the request falls and the box
    // asks again on the next click.
    connect(warning, &QDialog::rejected, this, [this] {
      // Asks the current state, since a request that has been answered already needs no second
      // dismissal.
      const Ready* now = currentReady();
      if (now && now->showUnlinkFixedExpenseWarning) send(ee::DismissUnlinkWarning{});
    });
  }
  if (form->showInstallmentScopeDialog && !(before && before->showInstallmentScopeDialog)) {
    QPointer<DesktopExpenseEntryScreen> self(this);
    ExpenseEntryDialogs::showInstallmentScopeDialog(
        this,
        [self] {
          if (self) self->viewModel().confirmInstallmentScopeAll();
        },
        [self] {
          if (self) self->viewModel().confirmInstallmentScopeCurrent();
        });
  }
  // Here the open dialog itself is the guard: the QPointer turns null once the dialog is
  // destroyed, and until then no second one opens.
  if (form->showBudgetExclusionDialog && !budgetExclusionDialog_) {
    QPointer<DesktopExpenseEntryScreen> self(this);
    // Takes the store name as stored, not as typed in the form; without a stored row the dialog
    // uses its general wording.
    const QString name = form->originalExpense ? form->originalExpense->store : QString();
    budgetExclusionDialog_ = EntryScreenDialogs::showBudgetExclusionConfirmDialog(
        this, name, form->pendingBudgetExclusionValue,
        [self] {
          if (self) self->send(ee::DismissBudgetExclusionDialog{});
        },
        [self] {
          if (self) self->send(ee::ConfirmBudgetExclusionChange{});
        });
  }
}

void DesktopExpenseEntryScreen::onSaved(const ExpenseEntryUiState::Saved& saved) {
  // Told before any dialog or closing, so the other views learn of the stored expense even while
  // the dialog below is open.
  services_.dataChanged();
  // Back on the dashboard the user lands on its first inner tab.
  services_.saved();
  // The expense is stored either way; what failed on the way is told in red, never as a success.
  if (saved.failureMessage) showFailure(*saved.failureMessage);
  const auto& change = saved.fixedExpenseChange;
  // Changed fields of a linked fixed expense need the user's attention first, so the screen stays
  // and closes from the dialog's action.
  if (change && change->as<FixedExpenseChangeInfo::FieldsChanged>()) {
    ExpenseEntryDialogs::showFixedExpenseChangeDialog(this, *change, formatter(), [self = QPointer(this)] {
      if (self) self->closeWith(true);
    });
    return;
  }
  if (!saved.failureMessage) {
    showSuccess(change ? tr3(this, "고정지출 등록 완료", "固定費の登録完了", "Fixed expense registered")
                : isEditMode_ ? tr3(this, "지출이 수정되었습니다", "支出が修正されました", "Expense updated")
                              : tr3(this, "지출이 저장되었습니다", "支出が保存されました", "Expense saved"));
  }
  // Reached after a partial failure too: true reports that the data changed, not that each step
  // succeeded.
  closeWith(true);
}

}  // namespace brumelo

#include "moc_desktop_expense_entry_screen.cpp"
