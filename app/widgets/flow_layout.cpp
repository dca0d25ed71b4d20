/*
 * Wraps items into lines with one routine, arrange, which serves both heightForWidth (measuring)
 * and setGeometry (placing), so the two agree on where lines break. The layout owns its items
 * until takeAt hands them out.
 */
#include "widgets/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace brumelo {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), horizontalSpacing_(horizontalSpacing), verticalSpacing_(verticalSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
  // The null past the end also stops the destructor's loop.
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_.takeAt(index);
}

// Room for the widest and the tallest single item; the height of wrapped lines comes from
// heightForWidth.
QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int x = area.x();
  int y = area.y();
  int lineHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // The first item of a line never wraps, however wide, which avoids an empty line.
    // QRect::right() is x + width - 1, hence the + 1. In width 100 with spacing 8, items 40, 40
    // and 30 wide start at 0, 48 and 96; 96 + 30 exceeds 100, so the third wraps.
    if (x > area.x() && x + hint.width() > area.right() + 1) {
      x = area.x();
      y += lineHeight + verticalSpacing_;
      lineHeight = 0;
    }
    if (apply) item->setGeometry(QRect(QPoint(x, y), QSize(std::min(hint.width(), area.width()), hint.height())));
    x += hint.width() + horizontalSpacing_;
    lineHeight = std::max(lineHeight, hint.height());
  }
  return y + lineHeight - rect.y() + contentsMargins().bottom();
}

}  // namespace brumelo

#include "moc_flow_layout.cpp"
