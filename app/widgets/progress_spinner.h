#pragma once
// An indeterminate circular progress indicator: a turning arc in the theme's primary colour (or
// the colour given), `diameter` points across. It turns only while it is shown.
#include <QColor>
#include <QTimer>
#include <QWidget>

namespace brumelo {

class ProgressSpinner : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressSpinner(int diameter = 36, qreal strokeWidth = 4, QWidget* parent = nullptr);

  void setColor(const QColor& color);
  QSize sizeHint() const override { return QSize(diameter_, diameter_); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int diameter_;
  qreal strokeWidth_;
  QColor color_;
  int angle_ = 0;
  QTimer timer_;
};

}  // namespace brumelo
