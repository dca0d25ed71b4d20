#include "features/expense_entry/presentation/desktop_expense_entry_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoroSignal>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/async.h"
#include "core/calendar.h"
#include "core/currency/currency_providers.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "features/dashboard/presentation/dashboard_view_model.h"
#include "features/expense/data/expense_data_source.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense_entry/presentation/entry_dialog.h"
#include "features/expense_entry/presentation/entry_screen_dialogs.h"
#include "features/expense_entry/presentation/expense_amount_text.h"
#include "features/expense_entry/presentation/expense_entry_dialogs.h"
#include "features/expense_entry/presentation/expense_entry_view_model.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "features/receipt/domain/duplicate_detection_service.h"
#include "l10n/texts.h"
#include "services/expense_data_version.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "widgets/category_icon.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"

namespace brumelo {
namespace {

namespace ee = expense_entry;

constexpr int kFormMaxWidth = 600;

// The pay-off chip's fill: the success colour at 15 %.
QColor paidOffFill() {
  QColor fill = AppColors::of().success();
  fill.setAlpha(38);
  return fill;
}

QLabel* fieldLabel(const QString& text) {
  auto* label = new QLabel(text);
  QFont font = label->font();
  font.setPixelSize(13);
  font.setWeight(QFont::Medium);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(AppColors::of().textTertiary())));
  return label;
}

QLabel* smallLabel(const QString& objectName) {
  auto* label = new QLabel;
  label->setObjectName(objectName);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPixelSize(12);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(AppColors::of().textSecondary())));
  return label;
}

QCheckBox* formCheckBox(const QString& text, const QString& objectName) {
  auto* box = new QCheckBox(text);
  box->setObjectName(objectName);
  return box;
}

QPushButton* greenChip(const QString& objectName) {
  auto* chip = new QPushButton;
  chip->setObjectName(objectName);
  chip->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 8px; padding: 4px 10px; "
                     "font-weight: 600; border: 1px solid transparent; } QPushButton:focus { border-color: %2; }")
          .arg(cssColor(paidOffFill()), cssColor(AppColors::of().success())));
  return chip;
}

}  // namespace

DesktopExpenseEntryScreen::DesktopExpenseEntryScreen(ProviderContainer& container,
                                                     ExpenseEntryScreenArguments arguments, CloseAction close,
                                                     Clock clock, QWidget* parent)
    : QWidget(parent),
      container_(container),
      arguments_(std::move(arguments)),
      close_(std::move(close)),
      clock_(std::move(clock)),
      isEditMode_(arguments_.editExpenseId.has_value()),
      isViewMode_(arguments_.viewExpenseId.has_value() && !arguments_.editExpenseId) {
  setObjectName(QStringLiteral("DesktopExpenseEntryScreen"));
  setAttribute(Qt::WA_StyledBackground);
  setFocusPolicy(Qt::ClickFocus);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  buildAppBar(root);

  pages_ = new QStackedWidget(this);
  auto* progress = new QWidget;
  auto* progressLayout = new QVBoxLayout(progress);
  auto* bar = new QProgressBar;
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setMaximumWidth(200);
  progressLayout->addWidget(bar, 0, Qt::AlignCenter);
  pages_->addWidget(progress);

  auto* error = new QWidget;
  auto* errorLayout = new QVBoxLayout(error);
  errorLayout->addStretch();
  auto* errorIcon = new QLabel;
  errorIcon->setPixmap(
      MaterialIcons::instance().pixmap(QStringLiteral("error_outline"), AppTheme::active().colorScheme().error, 48));
  errorIcon->setAlignment(Qt::AlignCenter);
  errorLayout->addWidget(errorIcon);
  errorText_ = new QLabel;
  errorText_->setObjectName(QStringLiteral("errorViewText"));
  errorText_->setTextFormat(Qt::PlainText);
  errorText_->setAlignment(Qt::AlignCenter);
  errorText_->setWordWrap(true);
  errorLayout->addWidget(errorText_);
  auto* errorClose = new QPushButton(tr3(this, "닫기", "閉じる", "Close"));
  errorClose->setObjectName(QStringLiteral("errorCloseButton"));
  connect(errorClose, &QPushButton::clicked, this, [this] { closeWith(QVariant()); });
  errorLayout->addWidget(errorClose, 0, Qt::AlignCenter);
  errorLayout->addStretch();
  pages_->addWidget(error);
  pages_->addWidget(buildFormPage());
  root->addWidget(pages_, 1);
  // Enter presses a focused button here as it does in a dialog.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(true);

  container_
      .listen(expenseEntryViewModelProvider,
              [this](const State* previous, const State& next) { onState(previous, next); })
      .bindTo(this);
  render(container_.read(expenseEntryViewModelProvider));

  const std::optional<qint64> load = isViewMode_ ? arguments_.viewExpenseId : arguments_.editExpenseId;
  if (load) {
    QTimer::singleShot(0, this, [this, id = *load] { send(ee::LoadExpenseForEdit{id}); });
  }
}

ExpenseEntryViewModel& DesktopExpenseEntryScreen::viewModel() const {
  return container_.read(expenseEntryViewModelProvider.notifier);
}

const DesktopExpenseEntryScreen::Ready* DesktopExpenseEntryScreen::currentReady() const {
  return viewModel().state().as<Ready>();
}

void DesktopExpenseEntryScreen::send(ExpenseEntryIntent intent) { runGuarded(viewModel().onIntent(std::move(intent))); }

void DesktopExpenseEntryScreen::closeWith(QVariant result) {
  if (closed_) return;
  closed_ = true;
  if (close_) close_(std::move(result));
}

CurrencyFormatter DesktopExpenseEntryScreen::formatter() const { return container_.read(currencyFormatterProvider); }

void DesktopExpenseEntryScreen::showFailure(const QString& message) {
  MessageBar::show(this, message, MessageBar::Kind::failure);
}

void DesktopExpenseEntryScreen::showSuccess(const QString& message) {
  MessageBar::show(this, message, MessageBar::Kind::success);
}

// ---- layout ----

void DesktopExpenseEntryScreen::buildAppBar(QVBoxLayout* root) {
  auto* appBar = new QFrame(this);
  setStyleRole(appBar, StyleRole::appBar);
  auto* row = new QHBoxLayout(appBar);
  row->setContentsMargins(8, 8, 16, 8);
  auto* close = new QToolButton(appBar);
  close->setObjectName(QStringLiteral("closeButton"));
  const QString closeText = tr3(this, "닫기", "閉じる", "Close");
  close->setToolTip(closeText);
  close->setAccessibleName(closeText);
  close->setAutoRaise(true);
  close->setIcon(MaterialIcons::instance().icon(QStringLiteral("close"), AppColors::of(this).textPrimary(), 24));
  close->setIconSize(QSize(24, 24));
  close->setFocusPolicy(Qt::StrongFocus);
  connect(close, &QToolButton::clicked, this, [this] { closeWith(false); });
  row->addWidget(close);
  title_ = new QLabel(isViewMode_   ? tr3(this, "지출 상세", "支出詳細", "Expense Details")
                      : isEditMode_ ? tr3(this, "지출 수정", "支出修正", "Edit Expense")
                                    : tr3(this, "지출 입력", "支出入力", "Add Expense"),
                      appBar);
  title_->setObjectName(QStringLiteral("screenTitle"));
  setStyleRole(title_, StyleRole::appBarTitle);
  row->addWidget(title_, 1);
  if (isViewMode_) {
    deleteButton_ = new QPushButton(appBar);
    deleteButton_->setObjectName(QStringLiteral("deleteButton"));
    const QString deleteText = tr3(this, "삭제", "削除", "Delete");
    deleteButton_->setToolTip(deleteText);
    deleteButton_->setAccessibleName(deleteText);
    setStyleRole(deleteButton_, StyleRole::textButton);
    deleteButton_->setIcon(
        MaterialIcons::instance().icon(QStringLiteral("delete_outline"), AppTheme::active().colorScheme().error, 22));
    deleteButton_->setIconSize(QSize(22, 22));
    connect(deleteButton_, &QPushButton::clicked, this, [this] { showDeleteFlow(); });
    row->addWidget(deleteButton_);
  }
  saveButton_ = new QPushButton(
      isEditMode_ ? tr3(this, "수정하기", "修正する", "Update") : tr3(this, "저장", "保存", "Save"), appBar);
  saveButton_->setObjectName(QStringLiteral("saveButton"));
  saveButton_->setAccessibleName(saveButton_->text());
  saveButton_->setMinimumWidth(96);
  connect(saveButton_, &QPushButton::clicked, this, [this] { runGuarded(onSaveTapped()); });
  row->addWidget(saveButton_);
  root->addWidget(appBar);
  root->addWidget(makeDivider(this));
}

QWidget* DesktopExpenseEntryScreen::labelled(const QString& label, QWidget* field, QWidget* buddy) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  // A buddy label reads "&" as a mnemonic marker: "Date & Time" must keep its ampersand.
  QLabel* title = fieldLabel(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")));
  title->setBuddy(buddy);
  buddy->setAccessibleName(label);
  column->addWidget(title);
  column->addWidget(field);
  return box;
}

QWidget* DesktopExpenseEntryScreen::buildFormPage() {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("formScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* canvas = new QWidget;
  auto* outer = new QHBoxLayout(canvas);
  outer->setContentsMargins(24, 24, 24, 24);

  // The receipt drop zone frames the form; the preview panel stands beside it when an image is given.
  auto* dropZone = new QFrame;
  dropZone->setObjectName(QStringLiteral("receiptDropZone"));
  auto* zone = new QHBoxLayout(dropZone);
  zone->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget;
  column->setMaximumWidth(kFormMaxWidth);
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  columnLayout->setSpacing(16);
  columnLayout->addWidget(buildFormCard());

  itemsCard_ = new QFrame;
  itemsCard_->setObjectName(QStringLiteral("purchaseItemsCard"));
  setStyleRole(itemsCard_, StyleRole::card);
  auto* items = new QVBoxLayout(itemsCard_);
  items->setContentsMargins(20, 16, 20, 16);
  auto* itemsTitle = new QLabel(tr3(this, "지출 입력", "支出入力", "Add Expense"));
  QFont bold = itemsTitle->font();
  bold.setWeight(QFont::DemiBold);
  itemsTitle->setFont(bold);
  items->addWidget(itemsTitle);
  itemRows_ = new QVBoxLayout;
  items->addLayout(itemRows_);
  itemsCard_->hide();
  columnLayout->addWidget(itemsCard_);

  errorBox_ = new QFrame;
  errorBox_->setObjectName(QStringLiteral("errorBox"));
  QColor errorTint = AppTheme::active().colorScheme().error;
  errorTint.setAlphaF(0.1);
  errorBox_->setStyleSheet(
      QStringLiteral("QFrame#errorBox { background: %1; border-radius: 12px; }").arg(cssColor(errorTint)));
  auto* errorRow = new QHBoxLayout(errorBox_);
  auto* errorIcon = new QLabel;
  errorIcon->setPixmap(
      MaterialIcons::instance().pixmap(QStringLiteral("error_outline"), AppTheme::active().colorScheme().error, 20));
  errorRow->addWidget(errorIcon);
  errorBoxText_ = new QLabel;
  errorBoxText_->setObjectName(QStringLiteral("errorBoxText"));
  errorBoxText_->setTextFormat(Qt::PlainText);
  errorBoxText_->setWordWrap(true);
  errorBoxText_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(AppTheme::active().colorScheme().error)));
  errorRow->addWidget(errorBoxText_, 1);
  errorBox_->hide();
  columnLayout->addWidget(errorBox_);
  columnLayout->addStretch();

  const QString image = arguments_.imagePath.value_or(QString());
  if (image.isEmpty()) {
    zone->addStretch();
    zone->addWidget(column, 1);
    zone->addStretch();
  } else {
    zone->addWidget(column, 3);
    auto* preview = new QLabel;
    preview->setObjectName(QStringLiteral("receiptPreview"));
    preview->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    const QPixmap pixmap(image);
    if (!pixmap.isNull()) preview->setPixmap(pixmap.scaledToWidth(360, Qt::SmoothTransformation));
    preview->setAccessibleName(tr3(this, "영수증", "レシート", "Receipt"));
    zone->addWidget(preview, 2);
  }
  outer->addWidget(dropZone);
  scroll->setWidget(canvas);
  return scroll;
}

QWidget* DesktopExpenseEntryScreen::buildFormCard() {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("formCard"));
  setStyleRole(card, StyleRole::card);
  auto* form = new QVBoxLayout(card);
  form->setContentsMargins(24, 20, 24, 20);
  form->setSpacing(16);

  dateButton_ = new QPushButton;
  dateButton_->setObjectName(QStringLiteral("dateButton"));
  setStyleRole(dateButton_, StyleRole::outlinedButton);
  dateButton_->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: %1; border-color: %2; } "
                                            "QPushButton:focus { border: 2px solid %3; }")
                                 .arg(cssColor(AppColors::of(this).textPrimary()),
                                      cssColor(AppTheme::active().inputBorderColor()),
                                      cssColor(AppTheme::active().colorScheme().primary)));
  dateButton_->setIcon(
      MaterialIcons::instance().icon(QStringLiteral("calendar_today"), AppColors::of(this).textSecondary(), 18));
  connect(dateButton_, &QPushButton::clicked, this, [this] {
    startEditing();
    showDatePicker();
  });
  form->addWidget(labelled(tr3(this, "일시", "日時", "Date & Time"), dateButton_, dateButton_));

  category_ = new QComboBox;
  category_->setObjectName(QStringLiteral("categoryDropdown"));
  category_->setPlaceholderText(tr3(this, "선택", "選択", "Select"));
  category_->setIconSize(QSize(18, 18));
  category_->installEventFilter(this);
  connect(category_, &QComboBox::activated, this, [this](int index) {
    if (index >= 0 && index < categoryIds_.size()) send(ee::SelectCategory{categoryIds_[index]});
  });
  form->addWidget(labelled(tr3(this, "카테고리", "カテゴリー", "Category"), category_, category_));

  auto* amountRow = new QWidget;
  auto* amountLayout = new QHBoxLayout(amountRow);
  amountLayout->setContentsMargins(0, 0, 0, 0);
  amountLayout->setSpacing(8);
  amount_ = new QLineEdit;
  amount_->setObjectName(QStringLiteral("amountField"));
  amount_->setPlaceholderText(QStringLiteral("0"));
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  amount_->installEventFilter(this);
  connect(amount_, &QLineEdit::textEdited, this,
          [this](const QString& text) { send(ee::UpdateAmount{amountFromText(text)}); });
  connect(amount_, &QLineEdit::returnPressed, this, [this] { runGuarded(onSaveTapped()); });
  amountLayout->addWidget(amount_, 1);
  currencySuffix_ = new QLabel;
  currencySuffix_->setObjectName(QStringLiteral("currencySuffix"));
  amountLayout->addWidget(currencySuffix_);
  installmentChip_ = new QPushButton;
  installmentChip_->setObjectName(QStringLiteral("installmentChip"));
  setStyleRole(installmentChip_, StyleRole::chip);
  connect(installmentChip_, &QPushButton::clicked, this, [this] { onInstallmentChip(); });
  amountLayout->addWidget(installmentChip_);
  paidOffBadge_ = new QLabel(tr3(this, "완납", "完済", "Paid off"));
  paidOffBadge_->setObjectName(QStringLiteral("paidOffBadge"));
  paidOffBadge_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(cssColor(AppColors::of().success())));
  amountLayout->addWidget(paidOffBadge_);
  form->addWidget(labelled(tr3(this, "금액", "金額", "Amount"), amountRow, amount_));
  installmentChip_->setAccessibleName(tr3(this, "할부", "分割払い", "Installments"));

  installmentLine_ = new QWidget;
  installmentLine_->setObjectName(QStringLiteral("installmentLine"));
  auto* line = new QVBoxLayout(installmentLine_);
  line->setContentsMargins(0, 0, 0, 0);
  paidOffAt_ = new QLabel;
  paidOffAt_->setObjectName(QStringLiteral("paidOffAt"));
  paidOffAt_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(cssColor(AppColors::of().success())));
  line->addWidget(paidOffAt_);
  auto* summaryRow = new QHBoxLayout;
  installmentSummary_ = smallLabel(QStringLiteral("installmentSummary"));
  summaryRow->addWidget(installmentSummary_, 1);
  payOffChip_ = greenChip(QStringLiteral("payOffChip"));
  payOffChip_->setText(tr3(this, "완납하기", "完済する", "Pay off"));
  payOffChip_->setAccessibleName(payOffChip_->text());
  connect(payOffChip_, &QPushButton::clicked, this, [this] { handleEarlyPayoff(); });
  summaryRow->addWidget(payOffChip_);
  line->addLayout(summaryRow);
  form->addWidget(installmentLine_);

  store_ = new QLineEdit;
  store_->setObjectName(QStringLiteral("storeField"));
  store_->installEventFilter(this);
  connect(store_, &QLineEdit::textEdited, this, [this](const QString& text) { send(ee::UpdateStore{text}); });
  connect(store_, &QLineEdit::returnPressed, this, [this] { runGuarded(onSaveTapped()); });
  form->addWidget(labelled(tr3(this, "사용처", "利用先", "Store"), store_, store_));

  memo_ = new QPlainTextEdit;
  memo_->setObjectName(QStringLiteral("memoField"));
  memo_->setPlaceholderText(tr3(this, "선택 사항", "任意", "Optional"));
  memo_->setTabChangesFocus(true);
  memo_->setFixedHeight(memo_->fontMetrics().lineSpacing() * 3 + 20);
  memo_->installEventFilter(this);
  memo_->viewport()->installEventFilter(this);
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
    // Only the user's typing: the form's own fill runs with signals blocked.
    send(ee::UpdateMemo{memo_->toPlainText()});
  });
  form->addWidget(labelled(tr3(this, "메모", "メモ", "Memo"), memo_, memo_));

  fixedExpense_ =
      formCheckBox(tr3(this, "고정지출", "固定支出", "Fixed expense"), QStringLiteral("fixedExpenseCheckBox"));
  connect(fixedExpense_, &QCheckBox::clicked, this,
          [this](bool checked) { send(ee::ToggleRegisterAsFixedExpense{checked}); });
  fixedExpenseSubtitle_ = smallLabel(QStringLiteral("fixedExpenseSubtitle"));
  auto* fixedBox = new QWidget;
  fixedBox->setObjectName(QStringLiteral("fixedExpenseRow"));
  auto* fixedColumn = new QVBoxLayout(fixedBox);
  fixedColumn->setContentsMargins(0, 0, 0, 0);
  fixedColumn->addWidget(fixedExpense_);
  fixedColumn->addWidget(fixedExpenseSubtitle_);
  form->addWidget(fixedBox);
  // A new expense that comes from a receipt is never registered as a fixed expense from here.
  if (!isViewMode_ && !isEditMode_ && (arguments_.parsedData || arguments_.imagePath)) fixedBox->hide();

  excluded_ = formCheckBox(tr3(this, "지출제외", "支出除外", "Exclude from total"), QStringLiteral("excludedCheckBox"));
  connect(excluded_, &QCheckBox::clicked, this, [this](bool checked) {
    send(ee::ToggleExcludedFromBudget{checked});
    // The box shows the state's value, which waits for a confirmation on a linked row.
    if (const Ready* ready = currentReady()) excluded_->setChecked(ready->isExcludedFromBudget);
  });
  excludedSubtitle_ = smallLabel(QStringLiteral("excludedSubtitle"));
  excludedSubtitle_->setText(
      tr3(this, "지출 합계에서 제외됩니다", "支出合計から除外されます", "Excluded from spending total"));
  form->addWidget(excluded_);
  form->addWidget(excludedSubtitle_);
  return card;
}

// ---- drawing ----

void DesktopExpenseEntryScreen::render(const State& state) {
  std::visit(
      [this](const auto& s) {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, Ready>) {
          pages_->setCurrentIndex(2);
          renderReady(s);
        } else if constexpr (std::is_same_v<T, ExpenseEntryUiState::Error>) {
          errorText_->setText(s.message);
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
  placeInitialFocus();
}

void DesktopExpenseEntryScreen::placeInitialFocus() {
  if (focusPlaced_ || !isVisible() || pages_->currentIndex() == 0) return;
  focusPlaced_ = true;
  if (pages_->currentIndex() == 2 && !isReadOnly()) {
    amount_->setFocus(Qt::OtherFocusReason);
  } else {
    setFocus(Qt::OtherFocusReason);
  }
}

QString DesktopExpenseEntryScreen::formatDate(const QDateTime& date, const QDate& today, const QWidget* context) {
  const QDate day = date.date();
  if (day == today) return tr3(context, "오늘", "今日", "Today");
  if (day == today.addDays(-1)) return tr3(context, "어제", "昨日", "Yesterday");
  return day.toString(QStringLiteral("yyyy-MM-dd"));
}

void DesktopExpenseEntryScreen::renderReady(const Ready& form) {
  const bool readOnly = isReadOnly();
  dateButton_->setText(formatDate(form.date, clock_().date(), this));

  // Categories: rebuilt only when the list changed, so an open popup is not disturbed.
  QStringList ids;
  for (const Category& c : form.categories) ids << c.id;
  if (ids != categoryIds_) {
    const QSignalBlocker block(category_);
    category_->clear();
    for (const Category& c : form.categories) category_->addItem(CategoryIcon::icon(c.emoji, 18), c.name);
    categoryIds_ = ids;
  }
  {
    const QSignalBlocker block(category_);
    category_->setCurrentIndex(form.categoryId.isEmpty() ? -1 : static_cast<int>(ids.indexOf(form.categoryId)));
  }

  currencySuffix_->setText(formatter().config().code() == QLatin1String("USD")   ? QStringLiteral("$")
                           : formatter().config().code() == QLatin1String("JPY") ? QStringLiteral("円")
                                                                                 : QStringLiteral("원"));
  amount_->setReadOnly(readOnly);
  store_->setReadOnly(readOnly);
  memo_->setReadOnly(readOnly);
  const Category* selected = form.selectedCategory();
  store_->setPlaceholderText(form.categoryId.isEmpty() ? tr3(this, "입력 (선택)", "入力（任意）", "Enter (optional)")
                             : selected                ? selected->name
                             : form.categories.empty() ? QString()
                                                       : form.categories.front().name);

  fixedExpense_->setEnabled(!readOnly);
  excluded_->setEnabled(!readOnly);
  fixedExpense_->setChecked(form.registerAsFixedExpense);
  const bool newRegistration = form.registerAsFixedExpense && !form.originalIsFixedExpense;
  const QString day = QString::number(form.date.date().day());
  fixedExpenseSubtitle_->setText(tr3(this, "매달 " + day + "일 지출이 등록됩니다",
                                     "毎月" + day + "日に支出が登録されます",
                                     "Registered on the " + day + "th of every month"));
  fixedExpenseSubtitle_->setVisible(newRegistration);
  excluded_->setChecked(form.isExcludedFromBudget);
  excludedSubtitle_->setVisible(form.isExcludedFromBudget);

  renderInstallment(form);
  renderItems(form);
  errorBox_->setVisible(form.errorMessage.has_value());
  errorBoxText_->setText(form.errorMessage.value_or(QString()));
}

void DesktopExpenseEntryScreen::renderInstallment(const Ready& form) {
  const bool loaded = form.editingExpenseId.has_value();
  const int months = form.installmentMonths.value_or(0);
  const QString current = QString::number(form.installmentCurrent.value_or(1));
  const QString n = QString::number(months);
  const bool chipShown = !form.registerAsFixedExpense;
  paidOffBadge_->setVisible(chipShown && loaded && form.isEarlyPayoff);
  installmentChip_->setVisible(chipShown && !(loaded && form.isEarlyPayoff));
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
  if (!line) return;
  const CurrencyFormatter fmt = formatter();
  const QString amount = fmt.format(form.amount);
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
  const QString total = fmt.format(form.amount * months);
  installmentSummary_->setText(tr3(this, "월 " + amount + " · 총 " + total, "月" + amount + " · 合計" + total,
                                   "Monthly " + amount + " · Total " + total));
  payOffChip_->setVisible(form.installmentCurrent.value_or(1) < months);
}

void DesktopExpenseEntryScreen::renderItems(const Ready& form) {
  itemsCard_->setVisible(!form.items.empty());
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
    if (p.quantity > 1) layout->addWidget(new QLabel(QStringLiteral("x") + QString::number(p.quantity)));
    layout->addWidget(new QLabel(fmt.format(static_cast<qint64>(p.totalPrice))));
    itemRows_->addWidget(row);
  }
}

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
  if (!form) return;
  saveButton_->setEnabled(saveEnabled(*form));
  const bool busy = form->isSaving || saveRunning_;
  saveButton_->setText(busy          ? QStringLiteral("…")
                       : isEditMode_ ? tr3(this, "수정하기", "修正する", "Update")
                                     : tr3(this, "저장", "保存", "Save"));
}

// ---- editing ----

// Keys that no field took reach the screen: Ctrl+S saves, Esc leaves (an open dialog takes its own Esc).
void DesktopExpenseEntryScreen::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Save)) {
    event->accept();
    runGuarded(onSaveTapped());
    return;
  }
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    closeWith(false);
    return;
  }
  QWidget::keyPressEvent(event);
}

bool DesktopExpenseEntryScreen::eventFilter(QObject* watched, QEvent* event) {
  if (isReadOnly() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
    const bool activate =
        event->type() == QEvent::MouseButtonPress || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    if (watched == category_) {
      // Read-only, the drop-down does not open; a click starts editing without moving the focus.
      if (activate) startEditing();
      return true;
    }
    // Typing into a read-only field starts editing as a click does, and the key then edits it.
    bool startsEditing = event->type() == QEvent::MouseButtonPress;
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const QString text = key->text();
      startsEditing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                      (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier));
    }
    if (startsEditing) {
      if (watched == amount_) startEditing(amount_);
      if (watched == store_) startEditing(store_);
      if (watched == memo_ || watched == memo_->viewport()) startEditing(memo_);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DesktopExpenseEntryScreen::startEditing(QWidget* focus) {
  if (!isViewMode_ || isEditing_) return;
  isEditing_ = true;
  if (const Ready* form = currentReady()) renderReady(*form);
  if (focus) {
    QPointer<QWidget> target = focus;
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
        const QTime time = now->date.time();
        send(ee::SelectDate{calendar::localDateTime(day.year(), day.month(), day.day(), time.hour(), time.minute())});
      });
}

void DesktopExpenseEntryScreen::onInstallmentChip() {
  const Ready* form = currentReady();
  if (!form || isReadOnly()) return;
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
  saveRunning_ = true;
  updateActions();
  QPointer<DesktopExpenseEntryScreen> self(this);
  const auto finish = qScopeGuard([self] {
    if (!self) return;
    self->saveRunning_ = false;
    self->updateActions();
  });

  if (isViewMode_ || isEditMode_) {
    co_await viewModel().onIntent(ee::UpdateExpense{});
    co_return;
  }
  std::optional<DuplicateCheckResult> check;
  try {
    check = container_.read(duplicateCheckProvider)(form->date.toMSecsSinceEpoch(), form->store,
                                                    static_cast<double>(form->amount));
  } catch (...) {
    // A failed check must not cost the user the expense: log it and save.
    logLine(lcExpenseEntry(), QStringLiteral("[ExpenseEntry] 중복 검사 실패: ") + errorText(std::current_exception()));
  }
  if (check && check->isDuplicate) {
    auto saveAnyway = std::make_shared<bool>(false);
    EntryDialog* dialog =
        EntryScreenDialogs::showDuplicateWarningDialog(this, check->reason, {}, [saveAnyway] { *saveAnyway = true; });
    co_await qCoro(dialog, &EntryDialog::settled);
    if (!self || !*saveAnyway) co_return;
  }
  co_await viewModel().onIntent(ee::SaveExpense{});
}

void DesktopExpenseEntryScreen::onState(const State* previous, const State& next) {
  render(next);
  if (const auto* saved = next.as<ExpenseEntryUiState::Saved>()) {
    onSaved(*saved);
    return;
  }
  const Ready* form = next.as<Ready>();
  if (!form) return;
  const Ready* before = previous ? previous->as<Ready>() : nullptr;

  if ((isViewMode_ || isEditMode_) && form->editingExpenseId && !isInitialized_) {
    isInitialized_ = true;
    const QSignalBlocker blockStore(store_);
    const QSignalBlocker blockMemo(memo_);
    const QSignalBlocker blockAmount(amount_);
    store_->setText(form->store);
    memo_->setPlainText(form->memo);
    amount_->setText(form->amount < 1 ? QString() : QString::number(form->amount));
  }
  if (!isViewMode_ && !isEditMode_ && !initialDateApplied_ && arguments_.date) {
    initialDateApplied_ = true;
    QTimer::singleShot(0, this, [this, date = *arguments_.date] { send(ee::SelectDate{date}); });
  }
  if (form->showUnlinkFixedExpenseWarning && !(before && before->showUnlinkFixedExpenseWarning)) {
    QPointer<DesktopExpenseEntryScreen> self(this);
    ExpenseEntryDialogs::showUnlinkFixedExpenseWarningDialog(
        this,
        [self] {
          if (self) self->send(ee::DismissUnlinkWarning{});
        },
        [self] {
          if (self) self->send(ee::ConfirmUnlinkFixedExpense{});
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
  if (form->showBudgetExclusionDialog && !budgetExclusionDialog_) {
    QPointer<DesktopExpenseEntryScreen> self(this);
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
  notifyExpenseDataChanged(container_);
  // Back on the dashboard the user lands on its first inner tab. A dashboard not built yet starts there.
  if (container_.exists(dashboardViewModelProvider)) {
    container_.read(dashboardViewModelProvider.notifier).onIntent(dashboard::ChangeTab{0});
  }
  // The expense is stored either way; what failed on the way is told in red, never as a success.
  if (saved.failureMessage) showFailure(*saved.failureMessage);
  const auto& change = saved.fixedExpenseChange;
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
  closeWith(true);
}

// ---- deletes and payoff ----

std::optional<qint64> DesktopExpenseEntryScreen::shownExpenseId() const {
  return arguments_.viewExpenseId ? arguments_.viewExpenseId : arguments_.editExpenseId;
}

void DesktopExpenseEntryScreen::runProcessing(const std::function<void()>& work) {
  isProcessing_ = true;
  updateActions();
  QPointer<DesktopExpenseEntryScreen> self(this);
  try {
    work();
  } catch (...) {
    if (self) showFailure(errorText(std::current_exception()));
  }
  if (!self) return;
  isProcessing_ = false;
  updateActions();
}

void DesktopExpenseEntryScreen::showDeleteFlow() {
  const Ready* form = currentReady();
  QPointer<DesktopExpenseEntryScreen> self(this);
  if (form && form->installmentMonths.value_or(0) > 1 && form->installmentGroupId) {
    ExpenseEntryDialogs::showInstallmentDeleteDialog(
        this, formatter(), form->amount,
        [self, group = *form->installmentGroupId] {
          if (self) self->deleteInstallmentGroup(group);
        },
        form->store, *form->installmentMonths);
    return;
  }
  // Only a row that is really linked can take its fixed expense along or skip its month.
  if (form && form->isFixedExpense && form->fixedExpenseId && !form->fixedExpenseId->isEmpty()) {
    const QString fixedId = *form->fixedExpenseId;
    ExpenseEntryDialogs::showFixedExpenseDeleteDialog(
        this,
        [self, fixedId] {
          if (self) self->deleteExpenseAndFixedExpense(fixedId);
        },
        [self, fixedId] {
          if (self) self->skipMonthAndDelete(fixedId);
        });
    return;
  }
  EntryScreenDialogs::showDeleteConfirmDialog(this, [self] {
    if (self) self->deleteExpense();
  });
}

void DesktopExpenseEntryScreen::deleteExpense() {
  const std::optional<qint64> id = shownExpenseId();
  if (!id) return;
  runProcessing([&] {
    const Result<Unit> result = container_.read(expenseRepositoryProvider)->remove(*id);
    if (result.isFailure()) {
      showFailure(result.message());
      return;
    }
    notifyExpenseDataChanged(container_);
    showSuccess(tr3(this, "지출이 삭제되었습니다", "支出が削除されました", "Expense deleted"));
    closeWith(true);
  });
}

void DesktopExpenseEntryScreen::deleteInstallmentGroup(const QString& groupId) {
  runProcessing([&] {
    const Result<int> result = viewModel().deleteInstallmentGroup(groupId);
    if (result.isFailure()) {
      showFailure(result.message());
      return;
    }
    const QString n = QString::number(result.data());
    notifyExpenseDataChanged(container_);
    showSuccess(tr3(this, "할부 지출 " + n + "건이 삭제되었습니다", "分割支出" + n + "件が削除されました",
                    n + " installment expenses deleted"));
    closeWith(true);
  });
}

void DesktopExpenseEntryScreen::skipMonthAndDelete(const QString& fixedExpenseId) {
  const std::optional<qint64> id = shownExpenseId();
  if (!id) return;
  const Ready* form = currentReady();
  const QDate month = form ? form->date.date() : clock_().date();
  runProcessing([&] {
    // The row goes first: a month skipped for a row that stayed would hide next month's entry for nothing.
    const Result<Unit> removed = container_.read(expenseRepositoryProvider)->remove(*id);
    if (removed.isFailure()) {
      showFailure(removed.message());
      return;
    }
    const auto skipped =
        container_.read(fixedExpenseServiceProvider)->skipMonth(fixedExpenseId, month.year(), month.month());
    if (skipped.isFailure()) {
      logLine(lcExpenseEntry(), QStringLiteral("[ExpenseEntry] 이번 달 건너뛰기 실패: ") + skipped.message());
    }
    notifyExpenseDataChanged(container_);
    showSuccess(tr3(this, "이번 달 고정지출이 취소되었습니다", "今月の固定費がキャンセルされました",
                    "This month's fixed expense canceled"));
    closeWith(true);
  });
}

void DesktopExpenseEntryScreen::deleteExpenseAndFixedExpense(const QString& fixedExpenseId) {
  const std::optional<qint64> id = shownExpenseId();
  if (!id) return;
  runProcessing([&] {
    const Result<Unit> removed = container_.read(expenseRepositoryProvider)->remove(*id);
    if (removed.isFailure()) {
      showFailure(removed.message());
      return;
    }
    container_.read(fixedExpenseServiceProvider)->deleteFixedExpense(fixedExpenseId);
    notifyExpenseDataChanged(container_);
    showSuccess(tr3(this, "고정지출이 완전히 삭제되었습니다", "固定費が完全に削除されました",
                    "Fixed expense permanently deleted"));
    closeWith(true);
  });
}

void DesktopExpenseEntryScreen::handleEarlyPayoff() {
  const Ready* form = currentReady();
  if (!form || !form->installmentGroupId) return;
  const int current = form->installmentCurrent.value_or(1);
  const int months = form->installmentMonths.value_or(0);
  const std::optional<EarlyPayoffInfo> info = viewModel().getEarlyPayoffInfo(current, *form->installmentGroupId);
  if (!info) {
    MessageBar::show(this, tr3(this, "완납 정보를 조회할 수 없습니다", "完済情報を取得できません",
                               "Unable to retrieve payoff information"));
    return;
  }
  ExpenseEntryDialogs::showEarlyPayoffDialog(
      this, formatter(), current,
      [self = QPointer(this)] {
        if (self) self->completeEarlyPayoff();
      },
      *info, form->store, months);
}

void DesktopExpenseEntryScreen::completeEarlyPayoff() {
  const Ready* form = currentReady();
  if (!form || !form->installmentGroupId || !form->installmentCurrent) return;
  const QString group = *form->installmentGroupId;
  const int current = *form->installmentCurrent;
  runProcessing([&] {
    const Result<EarlyPayoffResult> result = viewModel().completeEarlyPayoff(current, group);
    if (result.isFailure()) {
      showFailure(result.message());
      return;
    }
    const QString amount = formatter().format(result.data().updatedAmount);
    const QString count = QString::number(result.data().deletedCount);
    notifyExpenseDataChanged(container_);
    showSuccess(tr3(this, "완납 처리 완료 (" + amount + ", " + count + "건 삭제)",
                    "完済処理完了（" + amount + "、" + count + "件削除）",
                    "Payment completed (" + amount + ", " + count + " deleted)"));
    closeWith(true);
  });
}

}  // namespace brumelo
