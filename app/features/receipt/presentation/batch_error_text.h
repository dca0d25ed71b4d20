#pragma once
// What a failed queue item says of its analysis. The analysis leaves a note on the item: its own
// Korean words ("이미지 분석 실패", "분석 횟수 초과", …), which read the same in every language, or
// what came from the backend: the quota's "Rate limit exceeded", the busy server's code, or the
// backend's own notice of a maintenance (the only other wording an analysis request passes on;
// the request's log line holds it). What came from the backend is shown as one sentence of its
// cause in the interface language.
#include <QString>

class QWidget;

namespace brumelo {

QString batchErrorText(const QString& note, const QWidget* context);

}  // namespace brumelo
