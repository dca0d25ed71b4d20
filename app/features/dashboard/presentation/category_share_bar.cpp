/*
 * Chooses which categories get a segment and paints them as one stacked bar. categoryBarSegments()
 * turns amounts into weights and colours, the widget keeps that list, and segmentSpans() converts
 * the weights to pixels at each paint, so a resize needs no new segments.
 */
#include "features/dashboard/presentation/category_share_bar.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

#include "theme/app_colors.h"

namespace brumelo {
namespace {

constexpr int kShareBarHeight = 16;

}  // namespace

// The rank must be 0 or more, since a negative remainder would index outside the palette. Rank 6
// gets the colour of rank 0 again.
QColor dashboardCategoryColor(int rank) {
  static constexpr std::array<QRgb, 6> palette{0xFF00B4B4, 0xFF22C55E, 0xFFF59E0B, 0xFFEF4444, 0xFF9C27B0, 0xFF607D8B};
  return QColor::fromRgba(palette[static_cast<std::size_t>(rank % static_cast<int>(palette.size()))]);
}

double dashboardCategoryShare(qint64 amount, qint64 total) {
  return total > 0 ? static_cast<double>(amount) / static_cast<double>(total) : 0.0;
}

std::vector<CategoryBarSegment> categoryBarSegments(const std::vector<CategorySpending>& categories,
                                                    qint64 totalSpent) {
  std::vector<CategoryBarSegment> segments;
  const int shown = std::min<int>(static_cast<int>(categories.size()), kDashboardShownCategories);
  for (int rank = 0; rank < shown; ++rank) {
    const double share = dashboardCategoryShare(categories[static_cast<std::size_t>(rank)].amount, totalSpent);
    // Skipping leaves the later ranks as they are, so a segment keeps the colour of its legend
    // row. With a total of 0 or less each share is 0 and the list stays empty.
    if (share < 0.02) continue;
    // 1,234 out of 10,000 is a share of 0.1234 and a weight of 123.
    segments.push_back({rank, std::llround(share * 1000), dashboardCategoryColor(rank)});
  }
  return segments;
}

CategoryShareBar::CategoryShareBar(std::vector<CategoryBarSegment> segments, QWidget* parent)
    : QWidget(parent), segments_(std::move(segments)) {
  setFixedHeight(kShareBarHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

std::vector<std::pair<qreal, qreal>> CategoryShareBar::segmentSpans() const {
  qint64 totalWeight = 0;
  for (const CategoryBarSegment& segment : segments_) totalWeight += segment.weight;
  std::vector<std::pair<qreal, qreal>> spans;
  qreal x = 0;
  for (const CategoryBarSegment& segment : segments_) {
    // Weights 500 and 300 in a width of 200 give the spans 0 to 125 and 125 to 200. If the weights
    // add up to 0 the spans have no width, but there is still one per segment, as paintEvent()
    // needs for its index.
    const qreal w =
        totalWeight > 0 ? width() * static_cast<qreal>(segment.weight) / static_cast<qreal>(totalWeight) : 0;
    spans.emplace_back(x, x + w);
    x += w;
  }
  return spans;
}

void CategoryShareBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
  // The clip must be set before the fills, which are plain rectangles; it alone rounds the bar's
  // ends.
  painter.setClipPath(clip);
  // This background remains visible when there are no segments.
  painter.fillRect(rect(), AppColors::of(this).panelBorder());
  const auto spans = segmentSpans();
  for (std::size_t i = 0; i < spans.size(); ++i) {
    painter.fillRect(QRectF(spans[i].first, 0, spans[i].second - spans[i].first, height()), segments_[i].color);
  }
}

}  // namespace brumelo

#include "moc_category_share_bar.cpp"
