#pragma once
// The analysis screen's donut: a section per category in its colour, each from 5 % labelled with
// its percentage; and under it a legend of the first ten categories with their icons.
#include <QWidget>
#include <vector>

#include "features/statistics/domain/category_analysis_item.h"

class QChartView;
class QPieSeries;

namespace brumelo {

class CategoryDonut : public QWidget {
  Q_OBJECT

 public:
  explicit CategoryDonut(const std::vector<CategoryAnalysisItem>& items, QWidget* parent = nullptr);

  QPieSeries* series() const { return series_; }
  int legendEntries() const { return legendEntries_; }

 private:
  QPieSeries* series_;
  int legendEntries_ = 0;
};

}  // namespace brumelo
