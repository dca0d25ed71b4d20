/*
 * Gives the statistics panels one card style and builds the two views a panel can show in place of
 * its figures. Both helpers return a new widget that is a child of the card but is in none of its
 * layouts yet, so the caller has to place it. Their colours are taken from the palette at the
 * call, so after a theme change the views have to be made again.
 */
#include "features/statistics/presentation/stats_card.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/router/focus_return.h"
#include "features/statistics/presentation/stats_palette.h"
#include "l10n/texts.h"
#include "theme/theme_metrics.h"
#include "widgets/progress_spinner.h"

namespace brumelo {
namespace {

constexpr int kCardTitleIcon = 18;
constexpr int kCardSpinner = 28;

// The colours are passed as functions, so they can be worked out when a card needs them and not
// while this constant is initialised at program start.
const PanelCardStyle kStatsCardStyle{
    Metrics::spaceXl,
    kCardTitleIcon,
    [] { return withOpacity(StatsPalette::of().border, 0.5); },
    [] { return StatsPalette::of().textPrimary; },
};

}  // namespace

StatsCard::StatsCard(const QString& title, const QString& icon, QWidget* parent)
    : PanelCard(title, icon, kStatsCardStyle, parent) {}

QWidget* StatsCard::makeMessage(const QString& text, int height) {
  QLabel* label = makeStatsLabel(text, Metrics::textSmall, QFont::Normal, StatsPalette::of(this).textSecondary, this);
  label->setObjectName(QStringLiteral("panelMessage"));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  // A minimum and not a fixed height, so wrapped text can still grow the label.
  label->setMinimumHeight(height);
  return label;
}

QWidget* StatsCard::makeLoading(int height) {
  auto* holder = new QWidget(this);
  holder->setObjectName(QStringLiteral("panelLoading"));
  holder->setAccessibleName(tr3(this, "불러오는 중", "読み込み中", "Loading"));
  markAsLoadingView(holder);
  holder->setMinimumHeight(height);
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* spinner = new ProgressSpinner(kCardSpinner, 3, holder);
  spinner->setColor(StatsPalette::of(this).accent);
  layout->addWidget(spinner, 0, Qt::AlignCenter);
  return holder;
}

}  // namespace brumelo

#include "moc_stats_card.cpp"
