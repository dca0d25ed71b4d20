/*
 * Supplies the frame that dashboard panels derive from and the small widgets they are filled with.
 * A card collects one removal function for each holder it follows through redrawOn(), and its
 * destructor runs them all. Labels, spinners and dots are created under the parent given, which
 * then owns them.
 */
#include "features/dashboard/presentation/dashboard_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"
#include "widgets/progress_spinner.h"

namespace brumelo {
namespace {

constexpr int kCardHeaderIcon = 20;

// The border is a function and not a colour, so the theme is asked when it is called, not while
// this constant is being initialised.
const PanelCardStyle kDashboardCardStyle{
    Metrics::spaceL,
    kCardHeaderIcon,
    [] { return AppColors::of().panelBorder(); },
    nullptr,
};

}  // namespace

DashboardCard::DashboardCard(const QString& title, const QString& icon, QWidget* parent)
    : PanelCard(title, icon, kDashboardCardStyle, parent) {}

DashboardCard::~DashboardCard() {
  // The listeners capture the card, so a holder that outlives it would otherwise call restyle() on
  // a destroyed object. Each entry also holds the holder's owner, which keeps the holder valid
  // until its listener is removed.
  for (const auto& stop : stopListening_) stop();
}

QLabel* makeDashboardLabel(const QString& text, int pixelSize, QFont::Weight weight, DashboardTextColor color,
                           QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // QLabel guesses the format by default; this shows a text containing tags exactly as written.
  label->setTextFormat(Qt::PlainText);
  label->setFont(AppTheme::font(pixelSize, weight));
  switch (color.kind) {
    case DashboardTextColor::Kind::primary:
      break;  // the palette's text colour
    case DashboardTextColor::Kind::secondary:
      setStyleRole(label, StyleRole::secondaryText);
      break;
    case DashboardTextColor::Kind::custom: {
      QPalette palette = label->palette();
      // WindowText is the palette role QLabel draws its text with.
      palette.setColor(QPalette::WindowText, color.color);
      label->setPalette(palette);
      break;
    }
  }
  return label;
}

QWidget* makeDashboardSpinner(int diameter, int verticalMargin, QWidget* parent) {
  auto* holder = new QWidget(parent);
  holder->setObjectName(QStringLiteral("panelSpinner"));
  auto* layout = new QHBoxLayout(holder);
  // The margin counts twice, above and below: 10 makes the holder 20 px taller than the spinner.
  layout->setContentsMargins(0, verticalMargin, 0, verticalMargin);
  layout->addWidget(new ProgressSpinner(diameter, diameter > Metrics::icon ? 3 : 2, holder), 0, Qt::AlignCenter);
  return holder;
}

ColorDot::ColorDot(const QColor& color, int diameter, QWidget* parent) : QWidget(parent), color_(color) {
  setFixedSize(diameter, diameter);
}

void ColorDot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // An outline would spill over the widget's edge and be cut off there.
  painter.setPen(Qt::NoPen);
  painter.setBrush(color_);
  painter.drawEllipse(rect());
}

}  // namespace brumelo

#include "moc_dashboard_card.cpp"
