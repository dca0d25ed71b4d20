#pragma once
// The base of the statistics charts: a Qt Charts view drawn flat on its card (no background,
// frame, legend or margins), with the tooltip the charts share painted over it in the theme's
// inverse colours. The tooltip is plain text drawn by the painter, so a name like "<b>" shows as
// written. A chart draws extra marks (amount labels, dots) in paintOverlay, in view pixels.
#include <QChartView>
#include <QPointF>
#include <QString>

namespace brumelo {

class StatsChartView : public QChartView {
  Q_OBJECT
 public:
  explicit StatsChartView(QWidget* parent = nullptr);

  // Changes of the series move over 150 ms, linearly, once the chart has been shown: its first
  // drawing stands at once.
  void setAnimated(bool animated);

  // Shows `text` (lines split at '\n', centred) above `anchor` (view pixels), kept inside the view.
  void showTip(const QPointF& anchor, const QString& text);
  void hideTip();
  // The tooltip shown, empty when none.
  const QString& tipText() const { return tipText_; }

 protected:
  void drawForeground(QPainter* painter, const QRectF& rect) override;
  void leaveEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Marks drawn over the series, in view pixels.
  virtual void paintOverlay(QPainter&) {}

 private:
  void paintTip(QPainter& painter);

  void applyAnimation();

  bool animated_ = false;
  bool shown_ = false;
  QString tipText_;
  QPointF tipAnchor_;
};

}  // namespace brumelo
