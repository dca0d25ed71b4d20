/*
 * Chooses between a row and a stack from the widget's own width, again on each resize and each
 * added panel. One box layout serves both forms: arrange() turns its direction and resets every
 * panel's stretch, alignment and size policy to match.
 */
#include "features/statistics/presentation/responsive_row.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace brumelo {

ResponsiveRow::ResponsiveRow(int gap, QWidget* parent) : QWidget(parent) {
  layout_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(gap);
}

void ResponsiveRow::addPanel(QWidget* panel, int share) {
  panels_.emplace_back(panel, share);
  layout_->addWidget(panel, 0, Qt::AlignTop);
  arrange();
}

bool ResponsiveRow::sideBySide() const { return layout_->direction() == QBoxLayout::LeftToRight; }

void ResponsiveRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

void ResponsiveRow::arrange() {
  // A width of 900 already counts as wide; 899 stacks.
  const bool wide = width() >= wideFrom;
  layout_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  for (const auto& [panel, share] : panels_) {
    layout_->setStretchFactor(panel, wide ? share : 0);
    layout_->setAlignment(panel, wide ? Qt::AlignTop : Qt::Alignment());
    // Ignored drops the panels' preferred widths, so the shares alone divide the row: with shares
    // 2 and 1 and no gap, 900 becomes 600 and 300.
    panel->setSizePolicy(wide ? QSizePolicy::Ignored : QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
}

}  // namespace brumelo

#include "moc_responsive_row.cpp"
