#pragma once
// How the batch screen words its queue items: the day an item is grouped under and that day's
// heading, the amounts on a card and in the preview, and the status texts.
#include <QDate>
#include <QString>

#include "features/receipt/domain/batch_image_item.h"

class QWidget;

namespace brumelo {

// "yyyy-MM-dd": the parsed date's first ten characters ("2024-03-15 14:30"), a "M/d" date in the
// current year, else the day the item was added. `today` gives the current year.
QString batchDateKey(const BatchImageItem& item, const QDate& today);
// "오늘", "어제", "3월 5일" or "2024년 12월 31일" (in the language of `context`); a key that is no
// date is shown as it is.
QString batchDateHeader(const QString& key, const QDate& today, const QWidget* context);
// A card's amount: cut toward zero, grouped by thousands, then the symbol ("12,345 $").
QString batchCardAmount(double amount, const QString& symbol);
// The preview's amount: rounded to the nearest whole (halves up), grouped, then the symbol.
QString batchPreviewAmount(double amount, const QString& symbol);
// "상호명 없음" / "店舗名なし" / "No store name".
QString batchNoStoreName(const QWidget* context);
// What a card says of an item that is not shown by its store: waiting, analysing, failed.
QString batchWaitingText(const QWidget* context);
QString batchAnalyzingText(const QWidget* context);
// What an analysed item whose date or time names no real moment says until it is corrected.
QString batchDateToCheckText(const QWidget* context);

}  // namespace brumelo
