#include "features/fixed_expense/presentation/desktop_fixed_expense_entry_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/async.h"
#include "core/overloaded.h"
#include "features/fixed_expense/presentation/day_picker_field.h"
#include "features/fixed_expense/presentation/fixed_expense_entry_view_model.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/alert_announcer.h"
#include "widgets/category_icon.h"
#include "widgets/check_box_state.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"
#include "widgets/app_bar.h"
#include "widgets/error_view.h"
#include "widgets/page_chrome.h"
#include "widgets/progress_spinner.h"
#include "widgets/scroll_page.h"
#include "l10n/failure_text.h"
#include "core/currency/whole_amount_validator.h"

namespace brumelo {

namespace fe = fixed_expense_entry;

namespace {

constexpr int kFixedExpenseFormMaxWidth = 700;
// The spinner that stands in for the save button's text, about a line of it high.
constexpr int kSavingSpinner = 22;
constexpr double kSavingStroke = 2.5;
enum EntryPage { kLoadingPage = 0, kErrorPage = 1, kFormPage = 2 };

QLabel* entryFieldLabel(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  setStyleRole(label, StyleRole::fieldLabel);
  buddy->setAccessibleName(text);
  return label;
}

}  // namespace

DesktopFixedExpenseEntryScreen::DesktopFixedExpenseEntryScreen(std::shared_ptr<FixedExpenseEntryViewModel> viewModel,
                                                               std::optional<QString> fixedExpenseId,
                                                               FixedExpenseNavigation navigation,
                                                               FixedExpenseDeleteConfirmation confirmDelete,
                                                               QWidget* parent)
    : QWidget(parent),
      viewModel_(std::move(viewModel)),
      fixedExpenseId_(std::move(fixedExpenseId)),
      navigation_(std::move(navigation)),
      confirmDelete_(std::move(confirmDelete)) {
  setObjectName(QStringLiteral("DesktopFixedExpenseEntryScreen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* bar = new AppBar(this,
                         isEditMode() ? tr3(this, "고정지출 수정", "固定費修正", "Edit Fixed Expense")
                                      : tr3(this, "고정지출 등록", "固定費登録", "Add Fixed Expense"),
                         AppBar::Leading::close, [this] { closeScreen(); });
  title_ = bar->titleLabel();
  title_->setObjectName(QStringLiteral("entryTitle"));
  if (isEditMode()) {
    delete_ = makeIconButton(QStringLiteral("delete_outline"), AppTheme::active().colorScheme().error,
                             tr3(this, "삭제", "削除", "Delete"), bar);
    delete_->setObjectName(QStringLiteral("deleteButton"));
    connect(delete_, &QPushButton::clicked, this, [this] { runGuarded(deleteWithConfirmation()); });
    bar->addAction(delete_);
  }
  layout->addWidget(bar);

  body_ = new QStackedWidget(this);
  body_->addWidget(makeBusyView(body_));
  body_->addWidget(buildErrorView());
  body_->addWidget(buildForm());
  layout->addWidget(body_, 1);

  listener_ = viewModel_->addListener(
      [this](const FixedExpenseEntryUiState&, const FixedExpenseEntryUiState& next) { render(next); });
  render(viewModel_->state());
  if (fixedExpenseId_) viewModel_->onIntent(fe::LoadFixedExpenseForEdit{*fixedExpenseId_});
}

DesktopFixedExpenseEntryScreen::~DesktopFixedExpenseEntryScreen() { viewModel_->removeListener(listener_); }

QWidget* DesktopFixedExpenseEntryScreen::buildErrorView() {
  auto* error = new ErrorView(body_);
  errorMessage_ = error->messageLabel();
  errorMessage_->setObjectName(QStringLiteral("entryErrorMessage"));
  connect(error, &ErrorView::actionRequested, this, &DesktopFixedExpenseEntryScreen::retry);
  return error;
}

QWidget* DesktopFixedExpenseEntryScreen::buildForm() {
  auto* scroll = makeScrollPage(body_);
  auto* page = new QWidget(scroll);
  auto* pageLayout = new QHBoxLayout(page);
  pageLayout->setContentsMargins(Metrics::spaceXxl, Metrics::spaceL, Metrics::spaceXxl, Metrics::spaceXxl);
  auto* column = new QWidget(page);
  column->setMaximumWidth(kFixedExpenseFormMaxWidth);
  pageLayout->addWidget(column);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(Metrics::spaceL);

  auto* card = new QFrame(column);
  setStyleRole(card, StyleRole::card);
  auto* form = new QVBoxLayout(card);
  form->setContentsMargins(Metrics::spaceXl, Metrics::spaceXl, Metrics::spaceXl, Metrics::spaceXl);
  form->setSpacing(Metrics::spaceS);
  const auto addField = [&](const QString& label, QWidget* field) {
    form->addWidget(entryFieldLabel(label, field, card));
    form->addWidget(field);
    form->addSpacing(Metrics::spaceS);
  };

  day_ = new DayPickerField(
      1,
      [this](int day) {
        markChanged();
        viewModel().onIntent(fe::SelectPaymentDay{day});
      },
      card);
  addField(tr3(this, "결제일", "支払日", "Payment day"), day_);

  category_ = new QComboBox(card);
  category_->setObjectName(QStringLiteral("categoryBox"));
  category_->setPlaceholderText(tr3(this, "선택 (필수)", "選択（必須）", "Select (required)"));
  category_->setMinimumHeight(Metrics::controlHeight);
  category_->setIconSize(QSize(Metrics::iconSmall, Metrics::iconSmall));
  connect(category_, &QComboBox::activated, this, [this](int index) {
    markChanged();
    viewModel().onIntent(fe::SelectCategory{category_->itemData(index).toString()});
  });
  addField(tr3(this, "카테고리", "カテゴリー", "Category"), category_);

  amount_ = new QLineEdit(card);
  amount_->setObjectName(QStringLiteral("amountEdit"));
  amount_->setPlaceholderText(QStringLiteral("0"));
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  WholeAmountValidator::installOn(amount_);
  amount_->setMinimumHeight(Metrics::controlHeight);
  // The prefix stands inside the field, before what is typed, and is the won sign whatever
  // currency is selected.
  auto* prefix = new QLabel(QStringLiteral("₩ "), amount_);
  prefix->setObjectName(QStringLiteral("amountPrefix"));
  prefix->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* prefixLayout = new QHBoxLayout(amount_);
  prefixLayout->setContentsMargins(Metrics::spaceM, 0, 0, 0);
  prefixLayout->addWidget(prefix);
  prefixLayout->addStretch();
  amount_->setTextMargins(prefix->sizeHint().width(), 0, 0, 0);
  connect(amount_, &QLineEdit::textEdited, this, [this](const QString& text) {
    markChanged();
    viewModel().onIntent(fe::UpdateAmount{fixedExpenseAmountFromText(text)});
  });
  addField(tr3(this, "금액", "金額", "Amount"), amount_);

  name_ = new QLineEdit(card);
  name_->setObjectName(QStringLiteral("nameEdit"));
  name_->setPlaceholderText(tr3(this, "예: 넷플릭스, 월세", "例：Netflix、家賃", "e.g., Netflix, Rent"));
  name_->setMinimumHeight(Metrics::controlHeight);
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
    markChanged();
    viewModel().onIntent(fe::UpdateName{text});
  });
  addField(tr3(this, "이름", "名前", "Name"), name_);

  memo_ = new QLineEdit(card);
  memo_->setObjectName(QStringLiteral("memoEdit"));
  memo_->setPlaceholderText(tr3(this, "메모 (선택)", "メモ（任意）", "Memo (optional)"));
  memo_->setMinimumHeight(Metrics::controlHeight);
  connect(memo_, &QLineEdit::textEdited, this, [this](const QString& text) {
    markChanged();
    viewModel().onIntent(fe::UpdateMemo{text});
  });
  addField(tr3(this, "메모", "メモ", "Memo"), memo_);

  excluded_ = new QCheckBox(tr3(this, "지출제외", "支出除外", "Exclude from total"), card);
  excluded_->setObjectName(QStringLiteral("exclusionBox"));
  onCheckChanged(excluded_, this, [this](bool checked) {
    markChanged();
    viewModel().onIntent(fe::ToggleBudgetExclusion{checked});
  });
  form->addWidget(excluded_);
  excludedNote_ = new QLabel(
      tr3(this, "지출 합계에서 제외됩니다", "支出合計から除外されます", "Excluded from spending total"), card);
  excludedNote_->setObjectName(QStringLiteral("exclusionNote"));
  setStyleRole(excludedNote_, StyleRole::captionText);
  form->addWidget(excludedNote_);
  layout->addWidget(card);

  errorBox_ = new QFrame(column);
  errorBox_->setObjectName(QStringLiteral("errorBox"));
  setStyleRole(errorBox_, StyleRole::errorBox);
  const QColor error = AppTheme::active().colorScheme().error;
  auto* errorLayout = new QHBoxLayout(errorBox_);
  errorLayout->setContentsMargins(Metrics::spaceM, Metrics::spaceM, Metrics::spaceM, Metrics::spaceM);
  auto* errorIcon = new QLabel(errorBox_);
  errorIcon->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("error_outline"), error, Metrics::iconSmall,
                                                        devicePixelRatioF()));
  errorLayout->addWidget(errorIcon);
  errorText_ = new QLabel(errorBox_);
  errorText_->setObjectName(QStringLiteral("errorText"));
  errorText_->setTextFormat(Qt::PlainText);
  errorText_->setWordWrap(true);
  errorLayout->addWidget(errorText_, 1);
  errorBox_->hide();
  layout->addWidget(errorBox_);

  save_ = new QPushButton(saveText(), column);
  save_->setAccessibleName(saveText());  // kept while the indicator stands in for the text
  save_->setObjectName(QStringLiteral("saveButton"));
  save_->setFixedHeight(Metrics::tallButton);
  connect(save_, &QPushButton::clicked, this, &DesktopFixedExpenseEntryScreen::save);
  // Stands in for the button's text while a save runs.
  auto* savingLayout = new QHBoxLayout(save_);
  savingLayout->setContentsMargins(0, 0, 0, 0);
  saving_ = new ProgressSpinner(kSavingSpinner, kSavingStroke, save_);
  saving_->setObjectName(QStringLiteral("savingIndicator"));
  savingLayout->addWidget(saving_, 0, Qt::AlignCenter);
  saving_->hide();
  layout->addWidget(save_);
  layout->addStretch();

  setTabOrder(day_, category_);
  setTabOrder(category_, amount_);
  setTabOrder(amount_, name_);
  setTabOrder(name_, memo_);
  setTabOrder(memo_, excluded_);
  setTabOrder(excluded_, save_);

  // Enter anywhere in the form saves, as the button would: the fields pass the key on (a text
  // field after telling of it, a closed drop-down and the checkbox without using it), and the
  // form sees it here. Enter on the bar's buttons never gets here.
  scroll->installEventFilter(this);
  form_ = scroll;
  scroll->setWidget(page);
  return scroll;
}

void DesktopFixedExpenseEntryScreen::render(const FixedExpenseEntryUiState& state) {
  if (closed_) return;
  std::visit(overloaded{
                 [&](const fe::Loading&) { body_->setCurrentIndex(kLoadingPage); },
                 [&](const fe::Saved&) {
                   body_->setCurrentIndex(kLoadingPage);
                   onSaved();
                 },
                 [&](const fe::Error& e) {
                   errorMessage_->setText(e.message);
                   body_->setCurrentIndex(kErrorPage);
                 },
                 [&](const fe::Ready& form) { renderReady(form); },
             },
             state);
}

void DesktopFixedExpenseEntryScreen::renderReady(const fe::Ready& form) {
  // The text fields are filled once, from the blank form in add mode or from the loaded record in
  // edit mode; after that they hold what the user types.
  if (!filled_ && (!isEditMode() || form.editingFixedExpenseId)) {
    fillFields(form);
    filled_ = true;
  }
  fillCategories(form);
  day_->setSelectedDay(form.paymentDay);
  showChecked(excluded_, form.isExcludedFromBudget);
  excludedNote_->setVisible(form.isExcludedFromBudget);
  // The panel stands under the form: on a low window a new sentence scrolls it into view.
  if (showAlertText(errorBox_, errorText_, form.errorMessage)) scrollIntoView(errorBox_);
  save_->setEnabled(form.canSave() && !form.isSaving);
  save_->setText(form.isSaving ? QString() : saveText());
  saving_->setVisible(form.isSaving);
  body_->setCurrentIndex(kFormPage);
}

void DesktopFixedExpenseEntryScreen::fillFields(const fe::Ready& form) {
  name_->setText(form.name);
  memo_->setText(form.memo.value_or(QString()));
  amount_->setText(form.amount < 1 ? QString() : QString::number(form.amount));
}

void DesktopFixedExpenseEntryScreen::fillCategories(const fe::Ready& form) {
  const QSignalBlocker blocker(category_);
  if (category_->count() != static_cast<int>(form.categories.size())) {
    category_->clear();
    for (const Category& c : form.categories)
      category_->addItem(CategoryIcon::icon(c.emoji, Metrics::iconSmall), c.name, c.id);
  } else {
    for (int i = 0; i < category_->count(); ++i) {
      const Category& c = form.categories[static_cast<size_t>(i)];
      category_->setItemText(i, c.name);
      category_->setItemData(i, c.id);
      category_->setItemIcon(i, CategoryIcon::icon(c.emoji, Metrics::iconSmall));
    }
  }
  category_->setCurrentIndex(form.categoryId ? category_->findData(*form.categoryId) : -1);
}

QString DesktopFixedExpenseEntryScreen::saveText() const {
  return isEditMode() ? tr3(this, "수정하기", "修正する", "Edit") : tr3(this, "저장하기", "保存する", "Save");
}

void DesktopFixedExpenseEntryScreen::save() {
  const auto* form = std::get_if<fe::Ready>(&viewModel().state());
  if (!form || !form->canSave() || form->isSaving) return;
  if (isEditMode()) {
    viewModel().onIntent(fe::UpdateFixedExpense{});
  } else {
    viewModel().onIntent(fe::SaveFixedExpense{});
  }
}

void DesktopFixedExpenseEntryScreen::retry() {
  if (fixedExpenseId_) {
    viewModel().onIntent(fe::LoadFixedExpenseForEdit{*fixedExpenseId_});
  } else {
    viewModel().onIntent(fe::ReloadCategories{});
  }
}

void DesktopFixedExpenseEntryScreen::onSaved() {
  closed_ = true;
  if (navigation_.fixedExpensesChanged) navigation_.fixedExpensesChanged();
  MessageBar::show(this,
                   isEditMode()
                       ? tr3(this, "고정지출이 수정되었습니다", "固定費が修正されました", "Fixed expense updated")
                       : tr3(this, "고정지출이 등록되었습니다", "固定費が登録されました", "Fixed expense registered"),
                   MessageBar::Kind::success);
  answer(true);
}

void DesktopFixedExpenseEntryScreen::closeScreen() {
  if (closed_) return;
  closed_ = true;
  answer(changed_);
}

void DesktopFixedExpenseEntryScreen::answer(bool result) {
  if (navigation_.close) navigation_.close(result);
}

QCoro::Task<> DesktopFixedExpenseEntryScreen::deleteWithConfirmation() {
  if (!fixedExpenseId_ || closed_) co_return;
  const auto* form = std::get_if<fe::Ready>(&viewModel().state());
  const QString name = form ? form->name : tr3(this, "고정지출", "固定費", "Fixed Expense");
  QPointer<DesktopFixedExpenseEntryScreen> self(this);
  const std::optional<bool> confirmed = co_await confirmDelete_(this, name);
  if (!self || confirmed != true || closed_) co_return;
  // The screen waits for the outcome and reports a failure; the list beneath reads itself again
  // when this screen answers true.
  const Result<Unit> deleted = viewModel_->deleteFixedExpense(*fixedExpenseId_);
  if (deleted.isFailure()) {
    MessageBar::show(this, failureText(deleted.failureValue(), this), MessageBar::Kind::failure);
    co_return;
  }
  closed_ = true;
  if (navigation_.fixedExpensesChanged) navigation_.fixedExpensesChanged();
  MessageBar::show(this, tr3(this, "고정지출이 삭제되었습니다", "固定費が削除されました", "Fixed expense deleted"),
                   MessageBar::Kind::success);
  answer(true);
}

bool DesktopFixedExpenseEntryScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == form_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      save();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace brumelo

#include "moc_desktop_fixed_expense_entry_screen.cpp"
