/*
 * Each setKey call draws, even for an unchanged key; whether that starts a read is decided in
 * draw().
 */
#include "features/statistics/presentation/stats_panel.h"

namespace brumelo {

// The model is held by reference and has to outlive the panel.
StatsPanel::StatsPanel(StatsTabModel& model, const QString& title, const QString& icon, QWidget* parent)
    : StatsCard(title, icon, parent), model_(model) {}

void StatsPanel::setKey(const StatsQueryKey& key) {
  key_ = key;
  draw();
}

}  // namespace brumelo

#include "moc_stats_panel.cpp"
