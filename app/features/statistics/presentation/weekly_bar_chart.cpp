/*
 * Draws up to seven days as bars with a row of day buttons below, and reports the day picked.
 * Bars, buttons and days_ share one index from 0. Hovering over a bar or focusing a button leads
 * to showBarTip; clicking either leads to pick, which calls onPick_ and repaints nothing: the
 * selected tone is set in the constructor, so a new selection needs a new chart. The buttons lie
 * outside the chart, so placeDayButtons has to line them up again whenever the plot area changes
 * and when the widget is resized or shown.
 */
#include "features/statistics/presentation/weekly_bar_chart.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QGraphicsLayout>
#include <QKeyEvent>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QStackedBarSeries>
#include <algorithm>

#include "core/currency/currency_formatter.h"
#include "core/saturating_add.h"
#include "features/statistics/domain/weekly_chart_model.h"
#include "l10n/app_localizations.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/focus_ring.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"

namespace brumelo {
namespace {

constexpr int kWeeklyChartHeight = 200;
constexpr int kDayStripHeight = 48;
// Wanted width in pixels; placeDayButtons turns it into the share of a slot that Qt expects.
constexpr int kWeeklyBarWidth = 32;
constexpr int kDayButtonWidth = 44;
constexpr double kNormalBarAlpha = 0.6;
constexpr double kWeeklyGridAlpha = 0.3;
constexpr QRgb kRestDayBox = 0x264CAF50;  // 0xFF4CAF50 at 15 %
constexpr QRgb kRestDayStar = 0xFF43A047;
constexpr QRgb kRestDayName = 0xFF388E3C;
// The tones of the bars: a picked day over today over the rest.
constexpr QRgb kSelectedBar = 0xFF7D5260;

// Follows the language chosen in the app, not the system's. Days count from 1 for Monday to 7 for
// Sunday, as QDate gives them.
QString shortWeekday(int dayOfWeek, const QWidget* context) {
  const QLocale locale(AppLocalizations::of(context).languageCode());
  return locale.dayName(dayOfWeek, QLocale::ShortFormat);
}

// A day's label under its bar: the weekday and the day of the month; a day without spending on a
// pale green box with a star. A click, Enter or Space picks the day; while the label has the focus
// its bar's tooltip shows, as under the pointer.
class DayButton : public QAbstractButton {
  Q_OBJECT

 public:
  DayButton(const DailyExpenseData& day, bool isToday, std::function<void(bool)> onFocus, QWidget* parent)
      : QAbstractButton(parent), day_(day), isToday_(isToday), onFocus_(std::move(onFocus)) {
    setCursor(Qt::PointingHandCursor);
    // Lets both Tab and a click give the label the focus, which the keyboard needs to reach a day.
    setFocusPolicy(Qt::StrongFocus);
    // Lower than the strip by spaceXs; placeDayButtons puts half of that above the button.
    setFixedSize(kDayButtonWidth, kDayStripHeight - Metrics::spaceXs);
    weekday_ = shortWeekday(day.date.date().dayOfWeek(), this);
    // paintEvent draws the weekday and the number separately, so this text is not what appears on
    // screen. The accessible name below adds the month.
    setText(weekday_ + QLatin1Char(' ') + QString::number(day.date.date().day()));
    setAccessibleName(day.date.date().toString(QStringLiteral("M/d")) + QLatin1Char(' ') + weekday_);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors& colors = AppColors::of(this);
    const QColor primary = AppTheme::active().colorScheme().primary;
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    // No spending wins over being today: a current day with an amount of 0 gets the star and the
    // greens, not the primary colour.
    const bool restDay = day_.amount == 0;
    if (restDay) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor::fromRgba(kRestDayBox));
      painter.drawRoundedRect(box, 6, 6);
    }
    // Painted over the green box but under the text, so the wash tints the box and leaves the
    // letters clear.
    if (underMouse() || isDown()) {
      QPainterPath shape;
      shape.addRoundedRect(box, 6, 6);
      paintHoverWash(painter, shape, isDown());
    }
    const QRectF top(box.left(), box.top() + 2, box.width(), box.height() / 2 - 2);
    const QRectF bottom(box.left(), box.center().y(), box.width(), box.height() / 2 - 2);
    QFont nameFont = AppTheme::font(Metrics::textCaption, QFont::Normal);
    QColor nameColor = colors.textSecondary();
    QColor dayColor = colors.textSecondary();
    dayColor.setAlphaF(0.7);
    if (restDay) {
      nameFont.setWeight(QFont::Bold);
      nameColor = QColor::fromRgba(kRestDayName);
      dayColor = QColor::fromRgba(kRestDayStar);
    } else if (isToday_) {
      nameFont.setWeight(QFont::Bold);
      nameColor = primary;
    }
    painter.setFont(nameFont);
    const QFontMetricsF metrics(nameFont);
    const qreal starSize = restDay ? 10 : 0;
    // The star and the name are centred as one group. With a name 20 wide, the star's 10 and a gap
    // of 1 make 31, so drawing starts 15.5 left of the centre and the name follows 11 further on.
    const qreal nameWidth = metrics.horizontalAdvance(weekday_) + (restDay ? starSize + 1 : 0);
    qreal x = top.center().x() - nameWidth / 2;
    if (restDay) {
      MaterialIcons::instance().paint(painter, QRectF(x, top.center().y() - starSize / 2, starSize, starSize),
                                      QStringLiteral("star"), QColor::fromRgba(kRestDayStar), starSize);
      x += starSize + 1;
    }
    painter.setPen(nameColor);
    painter.drawText(QRectF(x, top.top(), nameWidth, top.height()), Qt::AlignLeft | Qt::AlignVCenter, weekday_);
    painter.setFont(AppTheme::font(Metrics::textCaption, QFont::Normal));
    painter.setPen(dayColor);
    painter.drawText(bottom, Qt::AlignCenter, QString::number(day_.date.date().day()));
    if (hasFocus()) paintFocusRing(painter, box, 6);
  }
  void enterEvent(QEnterEvent* event) override {
    // paintEvent asks underMouse for the wash, so entering and leaving must each request a
    // repaint.
    update();
    QAbstractButton::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    update();
    QAbstractButton::leaveEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Adds Enter to the Space key that the base class handles. Going through click() sends the
    // same clicked signal as the mouse, so there is one path to pick.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      click();
      return;
    }
    QAbstractButton::keyPressEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    QAbstractButton::focusInEvent(event);
    // Called without a check for an empty function, so whoever makes the button must pass a real
    // one.
    onFocus_(true);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QAbstractButton::focusOutEvent(event);
    onFocus_(false);
  }

 private:
  DailyExpenseData day_;
  bool isToday_;
  std::function<void(bool)> onFocus_;
  QString weekday_;
};

QColor weeklyTone(QColor color, double alpha) {
  color.setAlphaF(alpha);
  return color;
}

}  // namespace

// The date of today is handed in, so nothing here reads a clock. The parameter days is moved into
// days_, and the body must read only the member from then on.
WeeklyBarChart::WeeklyBarChart(std::vector<DailyExpenseData> days, std::optional<int> selectedIndex, QDate today,
                               CurrencyConfig config, Pick onPick, QWidget* parent)
    : QWidget(parent), days_(std::move(days)), config_(std::move(config)), onPick_(std::move(onPick)) {
  setObjectName(QStringLiteral("weeklyBarChart"));
  const AppColors& colors = AppColors::of(this);
  const QColor primary = AppTheme::active().colorScheme().primary;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(Metrics::spaceS);
  layout->addWidget(makePlainLabel(tr3(this, "일별 지출", "日別支出", "Daily Spending"), Metrics::textTitle,
                                   QFont::Bold, colors.textPrimary(), this));

  // One stacked set per tone, each day's amount in the set of its tone, so every bar has one colour.
  series_ = new QStackedBarSeries;
  std::array<QBarSet*, 3> tones{new QBarSet(QStringLiteral("selected")), new QBarSet(QStringLiteral("today")),
                                new QBarSet(QStringLiteral("normal"))};
  tones[0]->setColor(QColor::fromRgba(kSelectedBar));
  tones[1]->setColor(primary);
  tones[2]->setColor(weeklyTone(primary, kNormalBarAlpha));
  // Days after the seventh get neither a bar nor a button.
  const int count = static_cast<int>(std::min<std::size_t>(days_.size(), 7));
  for (int i = 0; i < count; ++i) {
    const auto& day = days_[static_cast<std::size_t>(i)];
    const WeeklyBarTone tone = weeklyBarTone(i, selectedIndex, day.date.date() == today);
    const int toneIndex = tone == WeeklyBarTone::selected ? 0 : tone == WeeklyBarTone::today ? 1 : 2;
    // Each set needs an entry for each day to keep the indexes in step. A selected day of 12000
    // puts 12000 in the first set and 0 in the other two.
    for (int t = 0; t < 3; ++t) tones[static_cast<std::size_t>(t)]->append(t == toneIndex ? double(day.amount) : 0.0);
  }
  for (QBarSet* set : tones) {
    set->setBorderColor(Qt::transparent);
    series_->append(set);
  }

  chart_ = new QChart;
  // The chart takes ownership of the series, and the view made below takes the chart, so neither
  // needs a parent here.
  chart_->addSeries(series_);
  chart_->legend()->hide();
  chart_->setBackgroundVisible(false);
  chart_->setMargins(QMargins(0, 0, 0, 0));
  chart_->layout()->setContentsMargins(0, 0, 0, 0);
  chart_->setAnimationOptions(QChart::NoAnimation);

  auto* xAxis = new QBarCategoryAxis;
  QStringList categories;
  // Seven categories even for a shorter list, so each day keeps a seventh of the plot, as
  // placeDayButtons assumes. The numbers themselves stay hidden.
  for (int i = 0; i < 7; ++i) categories << QString::number(i);
  xAxis->append(categories);
  xAxis->setLabelsVisible(false);
  xAxis->setGridLineVisible(false);
  xAxis->setLineVisible(false);
  chart_->addAxis(xAxis, Qt::AlignBottom);
  series_->attachAxis(xAxis);

  // The value steps every quarter of the top, named without symbol; none at 0 nor at the top.
  const double maxY = weeklyMaxY(days_);
  auto* yAxis = new QCategoryAxis;
  yAxis->setRange(0, maxY);
  yAxis->setStartValue(0);
  const QLocale numbers(config_.locale());
  // A top of 40000 puts labels at 10000, 20000 and 30000.
  for (int step = 1; step <= 3; ++step) {
    const double value = maxY * step / 4;
    // Raised to at least 0 before the cast, since a negative value would wrap to a huge unsigned
    // one.
    yAxis->append(formatGroupedDigits(static_cast<quint64>(std::max<qint64>(0, roundedAmount(value))), numbers), value);
  }
  // The blank label closes the last category at the top of the axis without showing a figure.
  yAxis->append(QStringLiteral(" "), maxY);
  // Sets each label at its own value; by default it would stand in the middle of its category.
  yAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  yAxis->setLabelsFont(AppTheme::font(Metrics::textCaption));
  yAxis->setLabelsColor(colors.textSecondary());
  yAxis->setGridLineColor(weeklyTone(colors.border(), kWeeklyGridAlpha));
  yAxis->setLineVisible(false);
  yAxis->setTruncateLabels(false);
  chart_->addAxis(yAxis, Qt::AlignLeft);
  series_->attachAxis(yAxis);

  view_ = new QChartView(chart_, this);
  view_->setObjectName(QStringLiteral("weeklyChartView"));
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setFixedHeight(kWeeklyChartHeight);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setBackgroundBrush(Qt::NoBrush);
  view_->setStyleSheet(QString());
  // Keeps the chart out of the Tab order, so the keyboard goes to the day buttons.
  view_->setFocusPolicy(Qt::NoFocus);
  view_->setAccessibleName(tr3(this, "일별 지출", "日別支出", "Daily Spending"));
  layout->addWidget(view_);

  strip_ = new QWidget(this);
  strip_->setFixedHeight(kDayStripHeight);
  for (int i = 0; i < count; ++i) {
    auto* button = new DayButton(
        days_[static_cast<std::size_t>(i)], days_[static_cast<std::size_t>(i)].date.date() == today,
        [this, i](bool focused) {
          // The bar's place is worked out when the focus arrives, not when the button is made, so
          // it fits the layout of that moment. barCentre answers in viewport coordinates, hence
          // the mapping through the viewport.
          focused ? showBarTip(i, view_->viewport()->mapToGlobal(barCentre(i))) : hideBarTip();
        },
        strip_);
    // Resting the pointer on the label shows the same text as hovering over the bar.
    button->setToolTip(tooltipText(i));
    connect(button, &QAbstractButton::clicked, this, [this, i] { pick(i); });
    dayButtons_[static_cast<std::size_t>(i)] = button;
  }
  layout->addWidget(strip_);

  // Under the pointer the tip appears at the cursor; with keyboard focus it appears at the bar
  // instead.
  connect(series_, &QStackedBarSeries::hovered, this, [this](bool status, int index, QBarSet*) {
    if (status) {
      showBarTip(index, QCursor::pos());
    } else {
      hideBarTip();
    }
  });
  // Only a click picks a day: moving the pointer over the bars shows their tooltips alone.
  connect(series_, &QStackedBarSeries::clicked, this, [this](int index, QBarSet*) { pick(index); });
  // The plot's left edge depends on the room the value labels take, so it can move without this
  // widget being resized.
  connect(chart_, &QChart::plotAreaChanged, this, [this] { placeDayButtons(); });
}

QAbstractButton* WeeklyBarChart::dayButton(int index) const {
  // An index outside 0 to 6 gives null instead of reading past the array.
  if (index < 0 || index >= 7) return nullptr;
  return dayButtons_[static_cast<std::size_t>(index)];
}

QString WeeklyBarChart::tooltipText(int index) const {
  // at() throws on a bad index, so callers check theirs first, as showBarTip does.
  const auto& day = days_.at(static_cast<std::size_t>(index));
  const QString count = QString::number(day.expenseCount);
  return weeklyCardAmount(day.amount, config_) + QLatin1Char('\n') +
         tr3(this, count + QStringLiteral("건"), count + QStringLiteral("件"), count + QStringLiteral(" items"));
}

QPoint WeeklyBarChart::barCentre(int index) const {
  const double amount = static_cast<double>(days_.at(static_cast<std::size_t>(index)).amount);
  // Half the amount lies halfway up the bar: for 8000 the point is at 4000. A day without spending
  // gives a point on the base line.
  const QPointF scene = chart_->mapToPosition(QPointF(index, amount / 2), series_);
  return view_->mapFromScene(scene);
}

void WeeklyBarChart::showBarTip(int index, const QPoint& globalPosition) {
  // A bad index takes down a tip that may still be showing from another bar.
  if (index < 0 || index >= static_cast<int>(days_.size())) return hideBarTip();
  hovered_ = index;
  QToolTip::showText(globalPosition, tooltipText(index), view_);
}

void WeeklyBarChart::hideBarTip() {
  hovered_ = -1;
  QToolTip::hideText();
}

void WeeklyBarChart::pick(int index) {
  // Refuses an index past the list as well as one past the seven days drawn. The callback may be
  // empty, and then a pick does nothing.
  if (index < 0 || index >= static_cast<int>(days_.size()) || index > 6) return;
  if (onPick_) onPick_(index, days_[static_cast<std::size_t>(index)].date);
}

void WeeklyBarChart::placeDayButtons() {
  const QRectF plot = chart_->plotArea();
  // Before the chart is laid out the plot may have no width. Leaving here avoids a division by
  // zero, and a later call does the placing.
  if (plot.width() <= 0) return;
  const double slot = plot.width() / 7;
  // A plot 350 wide has slots of 50, so the bar takes 32 / 50 = 0.64 of one. At 210 the slot is 30
  // and the share would be 1.07, so 0.9 keeps a gap between the bars.
  series_->setBarWidth(std::clamp(kWeeklyBarWidth / slot, 0.1, 0.9));
  // Carries the plot's left edge from the view's coordinates over the parent's into the strip's,
  // where the buttons are placed.
  const int left = view_->mapFromScene(plot.topLeft()).x() + view_->x() - strip_->x();
  for (int i = 0; i < 7; ++i) {
    QAbstractButton* button = dayButtons_[static_cast<std::size_t>(i)];
    if (!button) continue;
    // The half puts the centre in the middle of the slot. With left at 40 and slots of 50, the
    // third day is centred at 40 + 125 = 165, and its button, 44 wide, starts at 143.
    const int centre = left + static_cast<int>(std::lround(slot * (i + 0.5)));
    button->move(centre - button->width() / 2, Metrics::spaceXs / 2);
  }
}

void WeeklyBarChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Runs after the base class has handled the event, and again from showEvent, because the view
  // and the strip can settle in place without the plot area reporting a change.
  placeDayButtons();
}

void WeeklyBarChart::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  placeDayButtons();
}

}  // namespace brumelo

#include "weekly_bar_chart.moc"

#include "moc_weekly_bar_chart.cpp"
