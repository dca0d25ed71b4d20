#pragma once
// The calendar's month: the weekday headings and one cell per day after the blanks before the
// 1st, seven to a row, each cell 1.1 times as wide as high. The whole grid is one painted widget.
// Days up to today can be chosen by click, or by the arrow keys and Enter or Space; later days
// are faded and inert.
#include <QDate>
#include <QMap>
#include <QWidget>
#include <optional>

#include "core/currency/currency_formatter.h"
#include "features/dashboard/domain/calendar_month_data.h"

namespace brumelo {

class CalendarMonthGrid : public QWidget {
  Q_OBJECT

 public:
  static constexpr qreal kCellRatio = 1.1;  // width over height

  struct Content {
    QDate month;  // its first day
    QMap<QDateTime, CalendarDayData> days;
    std::optional<QDate> selected;
    QDate today;
    CurrencyFormatter formatter{KrwConfig()};
    bool hasBudget = true;  // without a budget the days show their spending against nothing
  };

  explicit CalendarMonthGrid(QWidget* parent = nullptr);

  void setContent(Content content);
  const Content& content() const { return content_; }

  // The day under `point`, or an invalid date for a blank or outside the cells.
  QDate dayAt(const QPoint& point) const;
  // The cell of `day` in the current geometry.
  QRect cellRect(const QDate& day) const;
  int rowCount() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void daySelected(const QDate& day);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  QSizeF cellSize() const;
  int headingHeight() const;
  bool isChoosable(const QDate& day) const;
  void paintCell(QPainter& painter, const QRectF& cell, const QDate& day) const;
  void moveFocus(int days);
  void updateAccessibleName();

  Content content_;
  QDate focused_;  // the day the keys act on
  QDate hovered_;
};

}  // namespace brumelo
