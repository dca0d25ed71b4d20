#pragma once
// One action of the data management screen: an icon, a title and a subtitle on a clickable card.
// Enter and Space run it, like a click.
#include <QColor>

#include "widgets/click_card.h"

class QLabel;

namespace brumelo {

class DataTile : public ClickCard {
  Q_OBJECT
 public:
  DataTile(const QString& icon, const QString& title, const QString& subtitle, const QColor& accent,
           QWidget* parent = nullptr);
  QSize sizeHint() const override;

 private:
  QLabel* title_;
  QLabel* subtitle_;
};

}  // namespace brumelo
