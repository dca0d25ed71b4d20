/*
 * Feeds a count into the sentence of a tip note and shows the note only while that count is above
 * 0.
 */
#include "widgets/unreadable_rows_note.h"

#include <algorithm>

#include "l10n/texts.h"

namespace brumelo {

UnreadableRowsNote::UnreadableRowsNote(QWidget* parent)
    : TipNote(QStringLiteral("warning_amber"), [this] { return sentence(); }, parent) {
  setObjectName(QStringLiteral("unreadableRowsNote"));
  // By now count_ is initialised, so the sentence callback handed to the base class can be run.
  refresh();
  hide();
}

QString UnreadableRowsNote::sentence() const {
  const QString n = QString::number(count_);
  return tr3(this, QStringLiteral("읽을 수 없는 지출 %1건은 합계에서 빠졌습니다").arg(n),
             QStringLiteral("読み込めない支出%1件は集計から除外されています").arg(n),
             count_ == 1 ? QStringLiteral("1 expense could not be read and is left out of the figures")
                         : QStringLiteral("%1 expenses could not be read and are left out of the figures").arg(n));
}

void UnreadableRowsNote::setCount(int count) {
  // A negative count is taken as 0 and hides the note.
  count_ = std::max(count, 0);
  refresh();
  setVisible(count_ > 0);
}

}  // namespace brumelo

#include "moc_unreadable_rows_note.cpp"
