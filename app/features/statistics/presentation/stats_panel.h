#pragma once
// A panel of the statistics tab that reads for the tab's (year, month, refresh key): it draws
// from its stored read and starts a new one only when the key changes (KeyedQuery), so a redraw
// for a theme, a currency or a hover reuses what it has.
#include "features/statistics/presentation/latest_query.h"
#include "features/statistics/presentation/stats_card.h"

namespace brumelo {

class StatsTabModel;

class StatsPanel : public StatsCard {
  Q_OBJECT
 public:
  StatsPanel(StatsTabModel& model, const QString& title, const QString& icon, QWidget* parent);

  // The tab's selection and refresh counter; reads again when they differ from the last read's.
  void setKey(const StatsQueryKey& key);
  const StatsQueryKey& key() const { return key_; }
  // Draws again from what the panel holds (the currency changed, the theme changed).
  void redraw() { draw(); }

 protected:
  virtual void draw() = 0;
  void restyle() override { draw(); }

  StatsTabModel& model_;
  StatsQueryKey key_;
};

}  // namespace brumelo
