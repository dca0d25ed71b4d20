/*
 * Builds the usage cards out of labels, layouts and two small painted widgets. Everything is set
 * up in the constructors from the numbers passed in, and nothing here changes a card afterwards,
 * so new figures need new cards. UsageCard takes the bar's length from progress() and its warning
 * colour from exhausted(); the first compares used with base limit plus bonus, the second looks at
 * remaining alone, so the caller has to supply figures that agree. Each card also joins its
 * visible texts into an accessible description, which is why the labels are created first.
 */
#include "features/receipt/presentation/usage_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/icon_label.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

constexpr int kBarHeight = 8;

// The colour arrives as a copy, so setting its alpha leaves the caller's colour opaque.
QColor tint(QColor color, double alpha) {
  color.setAlphaF(alpha);
  return color;
}

// A readable shade of `color` on the page of the theme in force.
QColor onPage(const QColor& color) { return AppColors::of().isDark() ? color.lighter(150) : color; }

// The filled part is drawn over a pale track of the same colour. The rate must not exceed 1, since
// the bar does not limit it; UsagePeriod::progress() already keeps it within range.
class UsageBar final : public QWidget {
  Q_OBJECT

 public:
  UsageBar(double rate, QColor color, QWidget* parent) : QWidget(parent), rate_(rate), color_(std::move(color)) {
    setFixedHeight(kBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the height as radius gives fully round ends: 8 high makes a radius of 4.
    const qreal radius = kBarHeight / 2.0;
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(track, tint(color_, 0.18));
    // With nothing used the track stays visible and no fill is drawn. Otherwise the fill is a
    // share of the current width, worked out at each paint so that it follows a resize: a rate of
    // 0.25 on a bar 200 wide fills 50.
    if (rate_ <= 0) return;
    QPainterPath bar;
    bar.addRoundedRect(QRectF(0, 0, width() * rate_, height()), radius, radius);
    painter.fillPath(bar, color_);
  }

 private:
  double rate_;
  QColor color_;
};

// A label on a rounded, tinted ground.
class UsagePillLabel final : public QLabel {
  Q_OBJECT

 public:
  UsagePillLabel(const QString& text, const QColor& ink, QColor ground, QWidget* parent)
      : QLabel(text, parent), ground_(std::move(ground)) {
    // QLabel draws its text in the WindowText colour, so the ink goes in through the palette.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, ink);
    setPalette(palette);
    // The margins make room for the round ends and count towards the label's size hint, so the
    // ground is wider and taller than the text.
    setContentsMargins(Metrics::spaceS, Metrics::spaceXxs, Metrics::spaceS, Metrics::spaceXxs);
    QFont bold = font();
    bold.setPixelSize(Metrics::textCaption);
    bold.setWeight(QFont::DemiBold);
    setFont(bold);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    {
      // The inner block ends this painter before QLabel opens its own on the same widget; two
      // active painters on one widget are not allowed. The ground also has to come first, or it
      // would cover the text.
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      QPainterPath pill;
      pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
      painter.fillPath(pill, ground_);
    }
    QLabel::paintEvent(event);
  }

 private:
  QColor ground_;
};

QLabel* boldLabel(const QString& text, int pixelSize, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setWeight(QFont::DemiBold);
  label->setFont(font);
  return label;
}

}  // namespace

// With 3 used, a base of 5 and a bonus of 1 this gives 3 / 6 = 0.5; 7 used of 6 is held at 1. The
// early return avoids dividing by zero, and the cast comes before the division because whole
// numbers would turn 3 / 6 into 0.
double UsagePeriod::progress() const {
  const int total = baseLimit + bonus;
  if (total < 1) return 0;
  return std::clamp(static_cast<double>(used) / total, 0.0, 1.0);
}

UsageCard::UsageCard(const UsagePeriod& period, QWidget* parent) : QFrame(parent) {
  setStyleRole(this, StyleRole::card);
  setAccessibleName(period.title);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(Metrics::spaceXl, Metrics::spaceXl, Metrics::spaceXl, Metrics::spaceXl);
  column->setSpacing(Metrics::spaceM);

  const QString remaining = QString::number(period.remaining);
  // The badge's ink is adapted to the theme because it is text; the bar below uses the plain
  // colour.
  const QColor badgeInk = period.exhausted() ? onPage(usageColors::red()) : onPage(usageColors::green());
  barColor_ = period.exhausted() ? usageColors::red() : period.accent;

  auto* header = new QHBoxLayout;
  header->setSpacing(Metrics::spaceS);
  header->addWidget(iconLabel(period.icon, period.accent, Metrics::icon, this));
  // The stretch of 1 gives the title the spare width and pushes the badge to the right edge.
  header->addWidget(boldLabel(period.title, Metrics::textTitle, this), 1);
  auto* badge =
      new UsagePillLabel(tr3(this, remaining + "회 남음", "残り" + remaining + "回", remaining + " remaining"),
                         badgeInk, tint(badgeInk, 0.14), this);
  badge->setObjectName(QStringLiteral("remainingBadge"));
  header->addWidget(badge);
  column->addLayout(header);

  auto* bar = new UsageBar(period.progress(), barColor_, this);
  bar->setObjectName(QStringLiteral("usageBar"));
  column->addWidget(bar);

  auto* footer = new QHBoxLayout;
  const QString used = QString::number(period.used);
  auto* usedLabel = new QLabel(tr3(this, used + "회 사용", used + "回使用", used + " used"), this);
  setStyleRole(usedLabel, StyleRole::secondaryText);
  footer->addWidget(usedLabel);
  footer->addStretch();
  const QString base = QString::number(period.baseLimit);
  const QString bonus = QString::number(period.bonus);
  // A base of 5 with a bonus of 2 reads "Base 5 + Bonus 2"; with no bonus, or a negative one, it
  // reads "Total 5".
  auto* total = new QLabel(
      period.bonus <= 0 ? tr3(this, "총 " + base + "회", "合計 " + base + "回", "Total " + base)
                        : tr3(this, "기본 " + base + " + 보너스 " + bonus + "회",
                              "基本 " + base + " + ボーナス " + bonus + "回", "Base " + base + " + Bonus " + bonus),
      this);
  total->setObjectName(QStringLiteral("limitText"));
  setStyleRole(total, StyleRole::secondaryText);
  footer->addWidget(total);
  column->addLayout(footer);
  // Reading the texts back from the labels keeps the description in the language and wording
  // shown.
  setAccessibleDescription(badge->text() + QStringLiteral(", ") + usedLabel->text() + QStringLiteral(", ") +
                           total->text());
}

BonusInfoCard::BonusInfoCard(int dailyBonus, int monthlyBonus, int bonusPerWatch, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("bonusInfoCard"));
  setStyleRole(this, StyleRole::tipBox);
  const QColor orange = onPage(usageColors::orange());
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(Metrics::spaceL, Metrics::spaceL, Metrics::spaceL, Metrics::spaceL);
  column->setSpacing(Metrics::spaceM);

  auto* header = new QHBoxLayout;
  header->setSpacing(Metrics::spaceS);
  header->addWidget(iconLabel(QStringLiteral("card_giftcard"), orange, Metrics::icon, this));
  const QString title = tr3(this, "광고 보너스 현황", "広告ボーナス状況", "Ad Bonus Status");
  header->addWidget(boldLabel(title, Metrics::textBodyLarge, this), 1);
  const QString per = QString::number(bonusPerWatch);
  auto* perWatch =
      new QLabel(tr3(this, "1회당 +" + per + "회", "1回につき+" + per + "回", "+" + per + " per watch"), this);
  setStyleRole(perWatch, StyleRole::secondaryText);
  header->addWidget(perWatch);
  column->addLayout(header);

  auto* halves = new QHBoxLayout;
  // Adds one half to the row and returns its caption and value as one phrase, such as "Today's
  // Bonus +3", for the card's description. The halves appear in the order of the calls, so the
  // divider has to be added between the two. Capturing by reference is fine because the lambda is
  // not kept beyond the constructor.
  const auto half = [&](const QString& caption, int bonus) {
    auto* box = new QVBoxLayout;
    box->setSpacing(Metrics::spaceXs);
    auto* captionLabel = new QLabel(caption, this);
    setStyleRole(captionLabel, StyleRole::secondaryText);
    captionLabel->setAlignment(Qt::AlignHCenter);
    box->addWidget(captionLabel);
    const QString n = QString::number(bonus);
    auto* value = boldLabel(tr3(this, "+" + n + "회", "+" + n + "回", "+" + n), Metrics::textTitleLarge, this);
    QPalette palette = value->palette();
    palette.setColor(QPalette::WindowText, orange);
    value->setPalette(palette);
    value->setAlignment(Qt::AlignHCenter);
    box->addWidget(value);
    // Equal stretch gives both halves the same share of the width.
    halves->addLayout(box, 1);
    return caption + QStringLiteral(" ") + value->text();
  };
  const QString today = half(tr3(this, "오늘 보너스", "今日のボーナス", "Today's Bonus"), dailyBonus);
  halves->addWidget(makeDivider(this, true));
  const QString month = half(tr3(this, "이번 달 보너스", "今月のボーナス", "Monthly Bonus"), monthlyBonus);
  column->addLayout(halves);
  setAccessibleName(title);
  setAccessibleDescription(perWatch->text() + QStringLiteral(", ") + today + QStringLiteral(", ") + month);
}

}  // namespace brumelo

#include "usage_cards.moc"

#include "moc_usage_cards.cpp"
