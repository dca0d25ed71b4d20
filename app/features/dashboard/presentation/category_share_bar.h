#pragma once
// The month's category bar: one stacked horizontal bar with rounded ends, a segment per category
// among the first six that holds at least 2 % of the month's total. The segments shown share the
// whole width by their weights, so the bar is always full.
#include <QColor>
#include <QWidget>
#include <vector>

#include "features/statistics/domain/category_spending.h"

namespace brumelo {

inline constexpr int kDashboardShownCategories = 6;

// The dashboard's colour of the category at `rank` in the month's list (it repeats every six).
QColor dashboardCategoryColor(int rank);

// amount ÷ total as a fraction, 0 when the total is 0 or less.
double dashboardCategoryShare(qint64 amount, qint64 total);

struct CategoryBarSegment {
  int rank = 0;
  qint64 weight = 0;  // round(share × 1000), halves away from zero
  QColor color;
  bool operator==(const CategoryBarSegment&) const = default;
};

std::vector<CategoryBarSegment> categoryBarSegments(const std::vector<CategorySpending>& categories, qint64 totalSpent);

class CategoryShareBar : public QWidget {
  Q_OBJECT
 public:
  explicit CategoryShareBar(std::vector<CategoryBarSegment> segments, QWidget* parent = nullptr);

  const std::vector<CategoryBarSegment>& segments() const { return segments_; }
  // The horizontal span of each segment at the current width, in the order of segments().
  std::vector<std::pair<qreal, qreal>> segmentSpans() const;

  QSize sizeHint() const override { return QSize(200, 16); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<CategoryBarSegment> segments_;
};

}  // namespace brumelo
