/*
 * Turns queue items, dates and amounts into the strings the batch screen shows. batchDateKey makes
 * a sortable day key and batchDateHeader parses such a key back into a heading, so the two must
 * agree on "yyyy-MM-dd". Both take `today` from the caller and read no clock. Texts in three
 * languages go through tr3, which takes the Korean, Japanese and English wording in that order.
 */
#include "features/receipt/presentation/batch_queue_format.h"

#include <QLocale>
#include <cmath>

#include "l10n/texts.h"

namespace brumelo {
namespace {

// The locale is fixed to English, so 1234567 reads "1,234,567" whatever the system's region is.
// With no decimals toString would round by itself, so callers pass a value they have already made
// whole.
QString grouped(double whole) {
  QLocale english(QLocale::English);
  english.setNumberOptions(QLocale::DefaultNumberOptions);
  return english.toString(whole, 'f', 0);
}

}  // namespace

// The parsed text is tried first and the capture time is the fallback. With `today` in 2024, "3/5"
// is padded to "2024-03-05", which sorts as text and parses as an ISO date.
QString batchDateKey(const BatchImageItem& item, const QDate& today) {
  if (item.parsedData && !item.parsedData->date.isEmpty()) {
    const QString& date = item.parsedData->date;
    if (date.contains(QLatin1Char('-')) && date.size() >= 10) return date.left(10);
    const QStringList parts = date.split(QLatin1Char('/'));
    if (date.contains(QLatin1Char('/')) && parts.size() >= 2) {
      return QStringLiteral("%1-%2-%3")
          .arg(today.year())
          .arg(parts[0].rightJustified(2, QLatin1Char('0')), parts[1].rightJustified(2, QLatin1Char('0')));
    }
  }
  // Converted to local time before the day is taken, so a capture near midnight falls on the
  // user's own day.
  const QDate added = item.capturedAt.toLocalTime().date();
  return added.toString(QStringLiteral("yyyy-MM-dd"));
}

// Today and yesterday are tested before the year, so on 1 January the key of 31 December still
// reads as yesterday. addDays also crosses month ends: from 2024-03-01 it gives 2024-02-29.
QString batchDateHeader(const QString& key, const QDate& today, const QWidget* context) {
  const QDate date = QDate::fromString(key, Qt::ISODate);
  if (!date.isValid()) return key;
  if (date == today) return tr3(context, QStringLiteral("오늘"), QStringLiteral("今日"), QStringLiteral("Today"));
  if (date == today.addDays(-1)) {
    return tr3(context, QStringLiteral("어제"), QStringLiteral("昨日"), QStringLiteral("Yesterday"));
  }
  const QString y = QString::number(date.year());
  const QString m = QString::number(date.month());
  const QString d = QString::number(date.day());
  if (date.year() == today.year()) {
    return tr3(context, m + QStringLiteral("월 ") + d + QStringLiteral("일"),
               m + QStringLiteral("月") + d + QStringLiteral("日"), m + QLatin1Char('/') + d);
  }
  return tr3(context, y + QStringLiteral("년 ") + m + QStringLiteral("월 ") + d + QStringLiteral("일"),
             y + QStringLiteral("年") + m + QStringLiteral("月") + d + QStringLiteral("日"),
             m + QLatin1Char('/') + d + QLatin1Char('/') + y);
}

// Truncation drops the fraction on both sides of zero: 12345.9 gives 12,345 and -12.7 gives -12.
QString batchCardAmount(double amount, const QString& symbol) {
  return grouped(std::trunc(amount)) + QLatin1Char(' ') + symbol;
}

// Adding a half and flooring sends halves upward for negatives too: 12.5 gives 13 and -12.5 gives
// -12. std::round would give -13 for the second.
QString batchPreviewAmount(double amount, const QString& symbol) {
  return grouped(std::floor(amount + 0.5)) + QLatin1Char(' ') + symbol;
}

QString batchNoStoreName(const QWidget* context) {
  return tr3(context, QStringLiteral("상호명 없음"), QStringLiteral("店舗名なし"), QStringLiteral("No store name"));
}

QString batchWaitingText(const QWidget* context) {
  return tr3(context, QStringLiteral("대기 중..."), QStringLiteral("待機中..."), QStringLiteral("Waiting..."));
}

QString batchDateToCheckText(const QWidget* context) {
  return tr3(context, QStringLiteral("날짜·시간을 확인해주세요"), QStringLiteral("日付・時刻を確認してください"),
             QStringLiteral("Check the date and time"));
}

QString batchAnalyzingText(const QWidget* context) {
  return tr3(context, QStringLiteral("분석 중..."), QStringLiteral("分析中..."), QStringLiteral("Analyzing..."));
}

}  // namespace brumelo
