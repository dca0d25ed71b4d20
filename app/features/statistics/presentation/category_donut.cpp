/*
 * Builds a ring chart and a wrapping legend from a list of category items, all within the
 * constructor; no later update is offered, so other data needs a new widget. Sections and legend
 * rows are matched by index alone: both loops ask analysisCategoryColor() for the colour of
 * position i, so they must walk the same list in the same order. Every item becomes a section,
 * while the legend stops after kLegendEntries rows.
 */
#include "features/statistics/presentation/category_donut.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QGraphicsLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

#include "features/statistics/domain/category_chart_model.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/category_icon.h"
#include "widgets/flow_layout.h"
#include "widgets/plain_label.h"

namespace brumelo {
namespace {

constexpr int kDonutChartHeight = 260;
// Qt Charts takes the pie size as a share of the largest circle that fits the plot area, hence the
// division: 200 of 260 pixels is about 0.77. The radius holds while the view is at least as wide
// as it is high and the chart has no margins.
constexpr qreal kPieSize = 200.0 / kDonutChartHeight;  // the ring's outer radius 100
constexpr qreal kHoleSize = 0.5;                       // an empty centre of radius 50
constexpr int kLegendEntries = 10;
constexpr int kLegendDot = 12;

// Q_OBJECT in a class defined in a .cpp needs the category_donut.moc include at the end, or its
// meta-object code is missing at link time.
class LegendDot : public QWidget {
  Q_OBJECT

 public:
  LegendDot(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {
    setFixedSize(kLegendDot, kLegendDot);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(QRectF(rect()));
  }

 private:
  QColor color_;
};

QWidget* donutLegendRow(const CategoryAnalysisItem& item, const QColor& color, QWidget* parent) {
  auto* entry = new QWidget(parent);
  entry->setObjectName(QStringLiteral("donutLegendEntry"));
  auto* row = new QHBoxLayout(entry);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(Metrics::spaceXs);
  row->addWidget(new LegendDot(color, entry));
  row->addWidget(new CategoryIconSmall(item.emoji, Metrics::textBody, entry));
  row->addWidget(makePlainLabel(item.categoryName, Metrics::textCaption, QFont::Normal,
                                AppColors::of(parent).textPrimary(), entry));
  return entry;
}

}  // namespace

CategoryDonut::CategoryDonut(const std::vector<CategoryAnalysisItem>& items, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("categoryDonut"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(Metrics::spaceM);

  series_ = new QPieSeries;
  series_->setPieSize(kPieSize);
  // The hole is measured against the plot area too, not against the ring, so the share is scaled
  // by the pie size: 0.5 * 0.77 is about 0.38, or 100 of 260 pixels across.
  series_->setHoleSize(kHoleSize * kPieSize);
  const QColor gap = AppTheme::active().colorScheme().surface;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const CategoryAnalysisItem& item = items[i];
    // Qt derives the angle from the amount's share of the series' sum, so raw amounts will do: 300
    // and 100 make three quarters and one quarter.
    auto* slice = series_->append(item.percentageText(), static_cast<qreal>(item.amount));
    slice->setColor(analysisCategoryColor(i));
    // Borders in the surface colour look like gaps between the sections.
    slice->setBorderColor(gap);
    slice->setBorderWidth(2);
    slice->setLabelPosition(QPieSlice::LabelInsideNormal);
    slice->setLabelColor(Qt::white);
    slice->setLabelFont(AppTheme::font(Metrics::textCaption, QFont::Bold));
    slice->setLabelVisible(donutSectionLabelled(item.percentage));
    // Built here and captured by value, because `item` refers into the caller's list, which need
    // not outlive the constructor.
    const QString tip = item.categoryName + QStringLiteral(" ") + item.percentageText();
    connect(slice, &QPieSlice::hovered, this, [this, tip](bool inside) {
      if (inside)
        QToolTip::showText(QCursor::pos(), tip, this);
      else
        QToolTip::hideText();
    });
  }
  auto* chart = new QChart;
  // The chart takes ownership of the series, and the view below that of the chart, so series_
  // stays valid as long as the view does.
  chart->addSeries(series_);
  chart->legend()->hide();
  chart->setBackgroundVisible(false);
  chart->setMargins(QMargins(0, 0, 0, 0));
  // The chart's inner layout has margins of its own besides setMargins(); both must be zero for
  // kPieSize to come out at 200 pixels.
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setAnimationOptions(QChart::NoAnimation);
  auto* view = new QChartView(chart, this);
  view->setObjectName(QStringLiteral("categoryDonutView"));
  view->setRenderHint(QPainter::Antialiasing);
  view->setFixedHeight(kDonutChartHeight);
  view->setFrameShape(QFrame::NoFrame);
  view->setBackgroundBrush(Qt::NoBrush);
  view->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(view);

  auto* legend = new QWidget(this);
  auto* flow = new FlowLayout(legend, Metrics::spaceL, Metrics::spaceS);
  flow->setContentsMargins(0, 0, 0, 0);
  for (std::size_t i = 0; i < items.size() && i < kLegendEntries; ++i) {
    flow->addWidget(donutLegendRow(items[i], analysisCategoryColor(i), legend));
    ++legendEntries_;
  }
  layout->addWidget(legend);
}

}  // namespace brumelo

#include "category_donut.moc"

#include "moc_category_donut.cpp"
