#include "features/statistics/presentation/stats_page_column.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "theme/theme_metrics.h"

namespace brumelo {
namespace {

constexpr int kColumnMaxWidth = 960;
constexpr int kColumnStretch = 1000;

}  // namespace

QVBoxLayout* makeStatsPageColumn(QWidget* page) {
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(Metrics::spaceXxl, Metrics::spaceL, Metrics::spaceXxl, Metrics::spaceXxl);
  auto* column = new QWidget(page);
  column->setObjectName(QStringLiteral("statsPageColumn"));
  column->setMaximumWidth(kColumnMaxWidth);
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(Metrics::spaceXl);
  // The column takes the width up to its maximum and the two sides share the rest; an alignment
  // would keep it at its preferred width instead.
  outer->addStretch(1);
  outer->addWidget(column, kColumnStretch);
  outer->addStretch(1);
  return layout;
}

}  // namespace brumelo
