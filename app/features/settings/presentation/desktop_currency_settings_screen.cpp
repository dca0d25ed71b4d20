/*
 * Builds one tile per entry of a fixed table and turns a click on a tile into a confirmed change
 * of currency. The click starts a coroutine that waits for a dialog and, on confirmation, hands
 * the code to the model. The coroutine does not touch the tiles: their marks follow the model's
 * currencyChanged signal. A busy flag goes with the swap between the scrolling body and a busy
 * view, and a click that arrives while it is set ends at once.
 */
#include "features/settings/presentation/desktop_currency_settings_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/async.h"
#include "core/dialog_wait.h"
#include "core/error.h"
#include "core/log_categories.h"
#include "features/settings/presentation/currency_settings_model.h"
#include "features/settings/presentation/currency_tile.h"
#include "features/settings/presentation/settings_page.h"
#include "l10n/texts.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/entry_dialog.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"
#include "widgets/page_chrome.h"

namespace brumelo {

namespace {

constexpr std::chrono::milliseconds kChangedMessage{2000};

// Plain char pointers let the table be constexpr; utf8() turns them into QString when the tiles
// are built. The names are passed to tr3 in the order Korean, Japanese, English.
struct CurrencyChoice {
  const char* code;
  const char* flag;
  const char* ko;
  const char* ja;
  const char* en;
};

constexpr CurrencyChoice kChoices[] = {
    {"KRW", "🇰🇷", "한국 원 (Korean Won)", "韓国ウォン (Korean Won)", "Korean Won (KRW)"},
    {"JPY", "🇯🇵", "일본 엔 (Japanese Yen)", "日本円 (Japanese Yen)", "Japanese Yen (JPY)"},
    {"USD", "🇺🇸", "미국 달러 (US Dollar)", "米ドル (US Dollar)", "US Dollar (USD)"},
};

QString utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

DesktopCurrencySettingsScreen::DesktopCurrencySettingsScreen(std::shared_ptr<CurrencySettingsModel> model,
                                                             std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  setObjectName(QStringLiteral("DesktopCurrencySettingsScreen"));
  scroll_ = addSettingsFrame(this, tr3(this, "통화 설정", "通貨設定", "Currency Settings"), std::move(onBack));
  QVBoxLayout* column = settingsColumn(scroll_);
  QWidget* content = column->parentWidget();
  QLabel* caption = plainText(tr3(this, "현재 통화", "現在の通貨", "Current Currency"), content);
  setStyleRole(caption, StyleRole::captionText);
  column->addWidget(caption);
  for (const CurrencyChoice& choice : kChoices) {
    auto* tile = new CurrencyTile(utf8(choice.flag), utf8(choice.code),
                                  tr3(this, utf8(choice.ko), utf8(choice.ja), utf8(choice.en)), content);
    // The code is captured by value, so the handler does not depend on the loop. With this screen
    // as the context object, the connection ends when the screen is destroyed.
    connect(tile, &CurrencyTile::clicked, this, [this, code = tile->code()] { runGuarded(changeCurrency(code)); });
    tiles_.push_back(tile);
    column->addWidget(tile);
  }
  auto* info = new QFrame(content);
  setStyleRole(info, StyleRole::statusBox);
  auto* infoRow = new QHBoxLayout(info);
  infoRow->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceL, Metrics::spaceM);
  infoRow->setSpacing(Metrics::spaceM);
  auto* infoIcon = new QLabel(info);
  infoIcon->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("info_outline"),
                                                       palette().color(QPalette::Highlight), Metrics::iconSmall));
  infoRow->addWidget(infoIcon, 0, Qt::AlignTop);
  QLabel* infoText =
      plainText(tr3(this, "통화 변경 시 금액 표시 형식과 통화 기호가 변경됩니다. 기존 데이터는 유지됩니다.",
                    "通貨変更時、金額表示形式と通貨記号が変更されます。既存データは保持されます。",
                    "Changing currency updates amount format and currency symbol. Your data is preserved."),
                info);
  infoText->setWordWrap(true);
  infoRow->addWidget(infoText, 1);
  column->addWidget(info);

  // The busy view sits in the screen's own layout and not in the column, because setBusy() hides
  // scroll_ and would hide a child of it as well. layout() relies on addSettingsFrame() having
  // laid the screen out first.
  busyView_ = makeBusyView(this);
  busyView_->hide();
  layout()->addWidget(busyView_);
  // Needs tiles_ to be filled. The first marking is not animated; later ones, which answer a
  // change in the model, are.
  showSelection(false);
  connect(model_.get(), &CurrencySettingsModel::currencyChanged, this, [this] { showSelection(true); });
}

DesktopCurrencySettingsScreen::~DesktopCurrencySettingsScreen() = default;

void DesktopCurrencySettingsScreen::showSelection(bool animate) {
  const QString code = model_->current().code();
  for (CurrencyTile* tile : tiles_) {
    // An animated pass touches just the tiles whose mark is out of date: going from KRW to USD
    // sets those two and leaves JPY alone. Without animation each tile is set, whatever its state.
    if (tile->isSelected() != (tile->code() == code) || !animate) tile->setSelected(tile->code() == code, animate);
  }
}

void DesktopCurrencySettingsScreen::setBusy(bool busy) {
  busy_ = busy;
  scroll_->setVisible(!busy);
  busyView_->setVisible(busy);
}

// `code` is taken by value so that the coroutine holds its own copy while it is suspended; a
// reference could dangle by the time the dialog closes.
QCoro::Task<> DesktopCurrencySettingsScreen::changeCurrency(QString code) {
  if (busy_ || model_->current().code() == code) co_return;
  auto* dialog = new EntryDialog(this, EntryDialog::Outside::closes);
  dialog->setTitle(tr3(this, "통화 변경", "通貨変更", "Change Currency"));
  dialog->body()->addWidget(
      EntryDialog::plainLabel(tr3(this, "통화를 변경하시겠습니까? 금액 표시 형식과 통화 기호가 변경됩니다.",
                                  "通貨を変更しますか？金額表示形式と通貨記号が変更されます。",
                                  "Change currency? Amount format and currency symbol will be updated."),
                              dialog->card()));
  dialog->addButton(tr3(this, "취소", "キャンセル", "Cancel"), EntryDialog::Button::text)->setDefault(true);
  // The flag is shared between the button's handler and this coroutine, so it lives as long as
  // either needs it. Only the filled button sets it; closing the dialog in another way leaves it
  // false and counts as a refusal.
  auto confirmed = std::make_shared<bool>(false);
  dialog->addButton(tr3(this, "통화 변경", "通貨変更", "Change Currency"), EntryDialog::Button::filled,
                    [confirmed] { *confirmed = true; });
  // The screen can be destroyed while the dialog is open. After the wait `self` is therefore
  // tested before a member is used.
  QPointer<DesktopCurrencySettingsScreen> self(this);
  co_await openAndWait(dialog);
  if (!self || !*confirmed) co_return;
  setBusy(true);
  try {
    model_->choose(code);
    MessageBar::show(this,
                     tr3(this, "통화가 변경되었습니다.", "通貨が変更されました。", "Currency changed successfully."),
                     MessageBar::Kind::success, kChangedMessage);
  } catch (...) {
    const QString error = errorText(std::current_exception());
    qCWarning(lcPrefs) << "Currency change to" << code << "failed:" << error;
    MessageBar::show(this, QStringLiteral("Failed: ") + error, MessageBar::Kind::failure);
  }
  // Reached after success and after failure, since the handler above does not rethrow; otherwise
  // the body would stay hidden and busy_ would block further changes.
  setBusy(false);
}

}  // namespace brumelo

#include "moc_desktop_currency_settings_screen.cpp"
