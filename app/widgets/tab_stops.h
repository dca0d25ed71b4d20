#pragma once
// Tab order for a page whose parts draw their controls when their reads answer, in any order,
// while Qt chains each new control last: the page chains its parts again in reading order.
//
//   chainTabStopsByGroup({selector_, kpi_, trend_, yearlyCard_});
//   keepTabStopsInReadingOrder(page_, [this] { return QList<QWidget*>{selector_, kpi_, trend_}; });
#include <QList>
#include <functional>

class QWidget;

namespace brumelo {

// Chains the Tab stops inside `groups`, one group after another in reading order (top to bottom,
// then left to right), each group's stops in the order Tab takes them already. Null groups are
// passed over.
void chainTabStopsByGroup(QList<QWidget*> groups);

// Chains the groups `groups` names (asked each time, so parts that come and go are followed) by
// chainTabStopsByGroup whenever `page` asks for a new layout, once the event loop has laid it out:
// a part drew new content (its read answered, a button appeared). Lasts as long as `page`.
void keepTabStopsInReadingOrder(QWidget* page, std::function<QList<QWidget*>()> groups);

}  // namespace brumelo
