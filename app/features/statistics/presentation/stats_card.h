#pragma once
// The frame of every statistics panel: the tabs' panel card with 20 above the title line, an
// 18 px accent icon and a faint border, and helpers for a panel's message and loading views.
#include <QString>

#include "widgets/panel_card.h"

namespace brumelo {

class StatsCard : public PanelCard {
  Q_OBJECT
 public:
  StatsCard(const QString& title, const QString& icon, QWidget* parent = nullptr);

  // A centred line in the secondary colour (a panel's "no data" or failure), `height` high at least.
  QWidget* makeMessage(const QString& text, int height = 0);
  // A centred spinner in a band `height` high.
  QWidget* makeLoading(int height);
};

}  // namespace brumelo
