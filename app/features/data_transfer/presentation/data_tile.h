#pragma once
// One action of the data management screen: an icon, a title and a subtitle on a clickable card.
// Enter and Space run it, like a click. A tile waiting for a running operation is disabled and
// its texts fade, so it reads as unavailable, not only as unresponsive.
#include "widgets/click_card.h"

class QLabel;

namespace brumelo {

class DataTile : public ClickCard {
  Q_OBJECT
 public:
  // `danger`: the icon and both texts in the error colour (an action that deletes).
  enum class Tone { plain, danger };

  DataTile(const QString& icon, const QString& title, const QString& subtitle, Tone tone, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 private:
  QLabel* title_;
  QLabel* subtitle_;
};

}  // namespace brumelo
