/*
 * Builds the card with the entry fields and ties them to the view model. Edits by the user leave
 * here as intents through send(), and the result comes back when renderReady() draws the next
 * state, so the handlers keep no copy of their own. The pointers stored here are what the drawing
 * code and the receipt fill write to later, so the card has to be built before a state is drawn.
 * Rows that depend on the state are created in full and are shown or hidden at drawing time.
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
#include <QVBoxLayout>

#include "core/async.h"
#include "features/expense_entry/presentation/expense_amount_text.h"
#include "features/expense_entry/presentation/expense_entry_view_model.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/accessible_role.h"
#include "widgets/check_box_state.h"
#include "widgets/material_icons.h"

// The form card's sections: date, category, amount with its installment line, store, memo, and
// the fixed-expense and excluded boxes.

#include "core/currency/whole_amount_validator.h"

namespace brumelo {
namespace {

namespace ee = expense_entry;

// The memo field is three lines high, with its frame and padding around them.
constexpr int kMemoLines = 3;
constexpr int kMemoFrame = 20;

QLabel* fieldLabel(const QString& text) {
  auto* label = new QLabel(text);
  QFont font = label->font();
  font.setPixelSize(13);
  font.setWeight(QFont::Medium);
  label->setFont(font);
  setStyleRole(label, StyleRole::tertiaryText);
  return label;
}

// Starts empty, as its text comes later. Plain text keeps characters such as "<" from being read
// as markup, and word wrap lets a long sentence grow downwards instead of widening the form.
QLabel* smallLabel(const QString& objectName) {
  auto* label = new QLabel;
  label->setObjectName(objectName);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  setStyleRole(label, StyleRole::captionText);
  return label;
}

QCheckBox* formCheckBox(const QString& text, const QString& objectName) {
  auto* box = new QCheckBox(text);
  box->setObjectName(objectName);
  return box;
}

// Has no text and no accessible name yet; the caller sets both.
QPushButton* greenChip(const QString& objectName) {
  auto* chip = new QPushButton;
  chip->setObjectName(objectName);
  setStyleRole(chip, StyleRole::successChip);
  return chip;
}

}  // namespace

// `field` is what goes under the title, while `buddy` is the control the title names for screen
// readers. They are the same widget for a plain field and differ for the amount, where `field` is
// the whole row and `buddy` the line edit in it. The accessible name takes the label as given,
// because only the visible title needs the doubled ampersand: "Date & Time" is shown from "Date &&
// Time" but announced from the original.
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

// Widgets are created without a parent and get one when their layout is attached to the card. The
// card itself is returned without a parent, so the caller must put it into a layout.
QWidget* DesktopExpenseEntryScreen::buildFormCard() {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("formCard"));
  setStyleRole(card, StyleRole::card);
  auto* form = new QVBoxLayout(card);
  form->setContentsMargins(Metrics::spaceXxl, Metrics::spaceXl, Metrics::spaceXxl, Metrics::spaceXl);
  form->setSpacing(Metrics::spaceL);

  dateButton_ = new QPushButton;
  dateButton_->setObjectName(QStringLiteral("dateButton"));
  setStyleRole(dateButton_, StyleRole::fieldButton);
  dateButton_->setIcon(
      MaterialIcons::instance().icon(QStringLiteral("calendar_today"), AppColors::of(this).textSecondary(), 18));
  connect(dateButton_, &QPushButton::clicked, this, [this] {
    startEditing();
    showDatePicker();
  });
  form->addWidget(labelled(dateLabel(this), dateButton_, dateButton_));

  category_ = new QComboBox;
  category_->setObjectName(QStringLiteral("categoryDropdown"));
  // Seen while the current index is -1, which renderReady() sets when the form has no category.
  category_->setPlaceholderText(tr3(this, "선택", "選択", "Select"));
  category_->setIconSize(QSize(18, 18));
  // The screen sees the field's events before the field does, so a file dragged over it can be
  // treated as a receipt.
  category_->installEventFilter(this);
  // activated fires for a choice by the user and not for setCurrentIndex(), so drawing a state
  // sends nothing back. The index is a position in categoryIds_, which renderReady() fills in the
  // same order as the entries: choosing the third entry sends categoryIds_[2]. The range check
  // keeps out -1 and positions past the list.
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
  WholeAmountValidator::installOn(amount_);
  amount_->installEventFilter(this);
  // textEdited is silent when code calls setText(). Code that fills the field must therefore send
  // UpdateAmount itself, as applyParsedData() does.
  connect(amount_, &QLineEdit::textEdited, this,
          [this](const QString& text) { send(ee::UpdateAmount{amountFromText(text)}); });
  // Return takes the same path as the save button in the app bar.
  connect(amount_, &QLineEdit::returnPressed, this, [this] { runGuarded(onSaveTapped()); });
  amountLayout->addWidget(amount_, 1);
  currencySuffix_ = new QLabel;
  currencySuffix_->setObjectName(QStringLiteral("currencySuffix"));
  amountLayout->addWidget(currencySuffix_);
  installmentChip_ = new QPushButton;
  installmentChip_->setObjectName(QStringLiteral("installmentChip"));
  setStyleRole(installmentChip_, StyleRole::chip);
  // It opens the month choice, which it shows: a button, never a toggle left checked.
  installmentChip_->setCheckable(false);
  readAsDialogButton(installmentChip_);
  connect(installmentChip_, &QPushButton::clicked, this, [this] { onInstallmentChip(); });
  amountLayout->addWidget(installmentChip_);
  paidOffBadge_ = new QLabel(tr3(this, "완납", "完済", "Paid off"));
  paidOffBadge_->setObjectName(QStringLiteral("paidOffBadge"));
  setStyleRole(paidOffBadge_, StyleRole::successText);
  amountLayout->addWidget(paidOffBadge_);
  form->addWidget(labelled(tr3(this, "금액", "金額", "Amount"), amountRow, amount_));
  // labelled() names only the line edit in this row, so the chip gets a name of its own. The
  // months it stands for go into its description in renderInstallment().
  installmentChip_->setAccessibleName(tr3(this, "할부", "分割払い", "Installments"));

  // Holds the details of a stored installment expense. Of its parts, paidOffAt_ shows for one paid
  // off early and payOffChip_ for one with payments left; renderInstallment() picks between them.
  installmentLine_ = new QWidget;
  installmentLine_->setObjectName(QStringLiteral("installmentLine"));
  auto* line = new QVBoxLayout(installmentLine_);
  line->setContentsMargins(0, 0, 0, 0);
  paidOffAt_ = new QLabel;
  paidOffAt_->setObjectName(QStringLiteral("paidOffAt"));
  setStyleRole(paidOffAt_, StyleRole::successText);
  line->addWidget(paidOffAt_);
  auto* summaryRow = new QHBoxLayout;
  installmentSummary_ = smallLabel(QStringLiteral("installmentSummary"));
  // The stretch gives the summary the free width, and the chip keeps its natural size at the end
  // of the row.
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
  // As with the amount, text set by code does not come back as an intent.
  connect(store_, &QLineEdit::textEdited, this, [this](const QString& text) { send(ee::UpdateStore{text}); });
  connect(store_, &QLineEdit::returnPressed, this, [this] { runGuarded(onSaveTapped()); });
  form->addWidget(labelled(tr3(this, "사용처", "利用先", "Store"), store_, store_));

  memo_ = new QPlainTextEdit;
  memo_->setObjectName(QStringLiteral("memoField"));
  memo_->setPlaceholderText(tr3(this, "선택 사항", "任意", "Optional"));
  // Tab moves on to the next control instead of entering a tab character, so the keyboard can
  // leave the memo.
  memo_->setTabChangesFocus(true);
  // With a line spacing of 17 pixels this gives 17 * 3 + 20 = 71. The height follows the font in
  // use now and stays fixed; longer text scrolls.
  memo_->setFixedHeight(memo_->fontMetrics().lineSpacing() * kMemoLines + kMemoFrame);
  memo_->installEventFilter(this);
  // In a scrolling text widget, mouse and drag events arrive at the viewport, so a filter on the
  // memo alone would not see files dragged over its text.
  memo_->viewport()->installEventFilter(this);
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
    // Only the user's typing: the form's own fill runs with signals blocked.
    send(ee::UpdateMemo{memo_->toPlainText()});
  });
  form->addWidget(labelled(tr3(this, "메모", "メモ", "Memo"), memo_, memo_));

  fixedExpense_ =
      formCheckBox(tr3(this, "고정지출", "固定支出", "Fixed expense"), QStringLiteral("fixedExpenseCheckBox"));
  onCheckChanged(fixedExpense_, this, [this](bool checked) { send(ee::ToggleRegisterAsFixedExpense{checked}); });
  fixedExpenseSubtitle_ = smallLabel(QStringLiteral("fixedExpenseSubtitle"));
  // The box and its subtitle share one container so that renderReady() can hide them together; the
  // subtitle also has a visibility of its own.
  fixedExpenseRow_ = new QWidget;
  fixedExpenseRow_->setObjectName(QStringLiteral("fixedExpenseRow"));
  auto* fixedColumn = new QVBoxLayout(fixedExpenseRow_);
  fixedColumn->setContentsMargins(0, 0, 0, 0);
  fixedColumn->addWidget(fixedExpense_);
  fixedColumn->addWidget(fixedExpenseSubtitle_);
  form->addWidget(fixedExpenseRow_);

  excluded_ = formCheckBox(tr3(this, "지출제외", "支出除外", "Exclude from total"), QStringLiteral("excludedCheckBox"));
  onCheckChanged(excluded_, this, [this](bool checked) {
    send(ee::ToggleExcludedFromBudget{checked});
    // The box shows the state's value, which waits for a confirmation on a linked row.
    if (const Ready* ready = currentReady()) showChecked(excluded_, ready->isExcludedFromBudget);
  });
  excludedSubtitle_ = smallLabel(QStringLiteral("excludedSubtitle"));
  // This sentence never changes, so it is set once; renderReady() shows it while the expense is
  // excluded.
  excludedSubtitle_->setText(
      tr3(this, "지출 합계에서 제외됩니다", "支出合計から除外されます", "Excluded from spending total"));
  form->addWidget(excluded_);
  form->addWidget(excludedSubtitle_);
  return card;
}

}  // namespace brumelo
