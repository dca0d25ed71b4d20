#pragma once
// A one-line plain-text label that cuts its text with an ellipsis when it is narrower than the
// text; the whole text stays in text() and in the tooltip.
#include <QWidget>

namespace brumelo {

class ElidedLabel : public QWidget {
  Q_OBJECT
 public:
  explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  void setColor(const QColor& color);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QColor color_;
};

}  // namespace brumelo
