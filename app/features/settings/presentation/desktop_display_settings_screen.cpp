/*
 * Builds a page with a single card whose switch reads and writes one setting through the model.
 * The constructor asks the model first; without an answer it returns before the card is made, so
 * switch_ stays null and toggle() is not connected. Otherwise a flip of the switch is passed to
 * the model, and the switch is then set from a fresh read, which takes it back to the old position
 * when storing failed.
 */
#include "features/settings/presentation/desktop_display_settings_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/error.h"
#include "core/log_categories.h"
#include "features/settings/presentation/display_settings_model.h"
#include "features/settings/presentation/settings_page.h"
#include "l10n/texts.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"
#include "widgets/toggle_switch.h"

namespace brumelo {

namespace {

constexpr int kIconSquare = 40;
const QColor kBulbBlue = QColor(0x3B, 0x82, 0xF6);

}  // namespace

DesktopDisplaySettingsScreen::DesktopDisplaySettingsScreen(std::shared_ptr<DisplaySettingsModel> model,
                                                           std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  setObjectName(QStringLiteral("DesktopDisplaySettingsScreen"));
  QVBoxLayout* column =
      settingsColumn(addSettingsFrame(this, tr3(this, "화면 설정", "表示設定", "Display Settings"), std::move(onBack)));
  QWidget* content = column->parentWidget();
  QLabel* header = plainText(tr3(this, "대시보드", "ダッシュボード", "Dashboard"), content);
  header->setFont(AppTheme::font(Metrics::textSmall, QFont::Bold));
  setStyleRole(header, StyleRole::accentText);
  header->setContentsMargins(Metrics::spaceXs, Metrics::spaceM, 0, 0);
  column->addWidget(header);

  // Three outcomes: true and false both build the card, with the switch on or off, and only an
  // empty value leaves it out.
  const std::optional<bool> enabled = model_->recommendationEnabled();
  if (!enabled) {
    column->addWidget(new QWidget(content));  // the card's place, empty
    return;
  }
  auto* card = new QFrame(content);
  card->setObjectName(QStringLiteral("recommendationCard"));
  setStyleRole(card, StyleRole::summaryBox);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceL, Metrics::spaceM);
  row->setSpacing(Metrics::spaceM);
  // The bulb on a light blue square.
  const qreal ratio = devicePixelRatioF();
  // The pixmap is sized in device pixels and then told its ratio, so the painter goes on working
  // in logical units. At a ratio of 2 it holds 80 by 80 pixels, while the drawing below still
  // spans 0 to 40.
  QPixmap square(QSize(kIconSquare, kIconSquare) * ratio);
  square.setDevicePixelRatio(ratio);
  // A new pixmap has undefined content; clearing it keeps the area outside the rounded corners
  // transparent.
  square.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the pixmap is handed to the label, as a pixmap
    // should not be copied while it is being painted on.
    QPainter painter(&square);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = kBulbBlue;
    tint.setAlphaF(0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(0, 0, kIconSquare, kIconSquare), Metrics::radiusSmall, Metrics::radiusSmall);
    MaterialIcons::instance().paint(painter, QRectF(0, 0, kIconSquare, kIconSquare),
                                    QStringLiteral("lightbulb_outline"), kBulbBlue, Metrics::icon);
  }
  auto* icon = new QLabel(card);
  icon->setPixmap(square);
  row->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  const QString title = tr3(this, "예산 추천 카드", "予算おすすめカード", "Budget Recommendation Card");
  QLabel* titleLabel = plainText(title, card);
  titleLabel->setFont(AppTheme::font(Metrics::textBody, QFont::DemiBold));
  texts->addWidget(titleLabel);
  QLabel* subtitle =
      plainText(tr3(this, "지난 달 지출 기반 예산 추천 카드 표시", "先月の支出に基づく予算おすすめカードの表示",
                    "Show budget recommendation card based on last month's spending"),
                card);
  setStyleRole(subtitle, StyleRole::captionText);
  subtitle->setWordWrap(true);
  texts->addWidget(subtitle);
  row->addLayout(texts, 1);
  switch_ = new ToggleSwitch(card);
  switch_->setAccessibleName(title);
  switch_->setToolTip(title);
  // Set before the connection is made, so showing the stored value does not run toggle() and write
  // it back.
  switch_->setChecked(*enabled);
  connect(switch_, &ToggleSwitch::toggled, this, &DesktopDisplaySettingsScreen::toggle);
  row->addWidget(switch_);
  column->addWidget(card);
}

DesktopDisplaySettingsScreen::~DesktopDisplaySettingsScreen() = default;

void DesktopDisplaySettingsScreen::toggle(bool enabled) {
  try {
    model_->setRecommendationEnabled(enabled);
  } catch (...) {
    qCWarning(lcPrefs) << "Display settings: the budget recommendation switch was not stored:"
                       << errorText(std::current_exception());
    MessageBar::show(
        this, tr3(this, "설정을 저장하지 못했습니다", "設定を保存できませんでした", "Could not save the setting"),
        MessageBar::Kind::failure);
  }
  // The switch shows what is stored.
  const std::optional<bool> stored = model_->recommendationEnabled();
  // setChecked() would emit toggled and enter this method again, storing a second time. Example:
  // the user switches on, storing throws and the model still reads false, so the switch silently
  // returns to off. If the read gives nothing, the position the user chose stays.
  const QSignalBlocker blocker(switch_);
  switch_->setChecked(stored.value_or(enabled));
}

}  // namespace brumelo

#include "moc_desktop_display_settings_screen.cpp"
