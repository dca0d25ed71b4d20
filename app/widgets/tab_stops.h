#pragma once
// Tab order for a page whose parts draw their controls when their reads answer, in any order,
// while Qt chains each new control last: the page chains its parts again in reading order.
//
//   chainTabStopsByGroup({selector_, kpi_, trend_, yearlyCard_});
#include <QList>

class QWidget;

namespace brumelo {

// Chains the Tab stops inside `groups`, one group after another in reading order (top to bottom,
// then left to right), each group's stops in the order Tab takes them already. Null groups are
// passed over.
void chainTabStopsByGroup(QList<QWidget*> groups);

}  // namespace brumelo
