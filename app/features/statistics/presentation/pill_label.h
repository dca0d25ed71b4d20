#pragma once
// A short text on a rounded fill, optionally after a small icon: the weekly change badge and the
// budget use pill.
#include <QColor>
#include <QString>
#include <QWidget>

namespace brumelo {

class PillLabel : public QWidget {
  Q_OBJECT

 public:
  PillLabel(const QString& text, const QColor& textColor, const QColor& fill, int radius, QWidget* parent = nullptr);
  // A material icon before the text, in the text's colour.
  void setIcon(const QString& iconName);
  const QString& text() const { return text_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QString icon_;
  QColor textColor_;
  QColor fill_;
  int radius_;
};

}  // namespace brumelo
