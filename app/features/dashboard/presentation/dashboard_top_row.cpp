/*
 * Places the budget and category panels under each other or side by side, depending on the width.
 * resizeEvent() compares the width with the threshold and calls arrange() only when the answer
 * changes, so ordinary resizing leaves the policies and stretches alone.
 */
#include "features/dashboard/presentation/dashboard_top_row.h"

#include <QBoxLayout>
#include <QResizeEvent>

#include "theme/theme_metrics.h"

namespace brumelo {

DashboardTopRow::DashboardTopRow(QWidget* budgetPanel, QWidget* categoryPanel, QWidget* parent)
    : QWidget(parent), budgetPanel_(budgetPanel), categoryPanel_(categoryPanel) {
  layout_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(Metrics::spaceL);
  // The order of adding fixes the indexes that arrange() uses: 0 for the budget panel, 1 for the
  // category panel.
  layout_->addWidget(budgetPanel_, 0, Qt::AlignTop);
  layout_->addWidget(categoryPanel_, 0, Qt::AlignTop);
  arrange(false);
}

void DashboardTopRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = event->size().width() >= kSideBySideFrom;
  if (wide != sideBySide_) arrange(wide);
}

void DashboardTopRow::arrange(bool sideBySide) {
  sideBySide_ = sideBySide;
  layout_->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  // Side by side the two share the width by the stretch alone: their own widths do not count.
  const QSizePolicy::Policy horizontal = sideBySide ? QSizePolicy::Ignored : QSizePolicy::Preferred;
  for (QWidget* panel : {budgetPanel_, categoryPanel_}) {
    panel->setSizePolicy(horizontal, QSizePolicy::Maximum);
  }
  // Of 900 px left after the gap, the budget panel gets 300 and the category panel 600.
  layout_->setStretch(0, sideBySide ? 1 : 0);
  layout_->setStretch(1, sideBySide ? 2 : 0);
  layout_->invalidate();
  // Applies the new arrangement at once instead of waiting for a later layout event.
  layout_->activate();
}

}  // namespace brumelo

#include "moc_dashboard_top_row.cpp"
