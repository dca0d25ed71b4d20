#pragma once
// A category's icon as a button: the glyph on its coloured square (or on a plain box), which opens
// the icon picker where the icon may be changed.
#include <QAbstractButton>

namespace brumelo {

class CategoryIconButton : public QAbstractButton {
  Q_OBJECT

 public:
  // `boxed`: a neutral box with a faint border instead of the icon's own background colour.
  CategoryIconButton(QString iconName, int side, qreal radius, bool boxed, QWidget* parent = nullptr);

  const QString& iconName() const { return iconName_; }
  void setIconName(const QString& iconName);

  QSize sizeHint() const override { return QSize(side_, side_); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString iconName_;
  int side_;
  qreal radius_;
  bool boxed_;
};

}  // namespace brumelo
