#pragma once
// One action of the data management screen: an icon, a title and a subtitle on a flat button.
// Enter and Space run it, like a click.
#include <QColor>
#include <QPushButton>

class QLabel;

namespace brumelo {

class DataTile : public QPushButton {
  Q_OBJECT
 public:
  DataTile(const QString& icon, const QString& title, const QString& subtitle, const QColor& accent,
           QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* title_;
  QLabel* subtitle_;
};

}  // namespace brumelo
