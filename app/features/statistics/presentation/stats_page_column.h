#pragma once
// The body of a statistics page: a column at most 960 wide in the middle of the page, with the
// page's margins around it.
class QVBoxLayout;
class QWidget;

namespace brumelo {

// Makes the column inside `page` and returns its layout.
QVBoxLayout* makeStatsPageColumn(QWidget* page);

}  // namespace brumelo
