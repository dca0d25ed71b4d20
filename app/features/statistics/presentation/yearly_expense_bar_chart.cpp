/*
 * Keeps everything below the title in one replaceable body: draw() looks at load_, builds a
 * spinner, a message or the bars with total and legend, and swaps that widget for the one before
 * it. reload() starts the query and draws at once, and the end of the query draws again. bars_ and
 * area_ point into the body and are null while it holds no bars, so code outside draw() has to
 * test them. Scrolling waits for a pass of the event loop, because a new chart has its scroll
 * range only once it is laid out.
 */
#include "features/statistics/presentation/yearly_expense_bar_chart.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/log.h"
#include "core/log_categories.h"
#include "features/statistics/domain/category_palette.h"
#include "features/statistics/domain/yearly_bar_model.h"
#include "features/statistics/presentation/color_mark.h"
#include "features/statistics/presentation/monthly_category_detail_sheet.h"
#include "features/statistics/presentation/stats_palette.h"
#include "features/statistics/presentation/yearly_bars_view.h"
#include "features/statistics/presentation/yearly_chart_source.h"
#include "l10n/texts.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/accessible_role.h"
#include "widgets/bottom_sheet.h"
#include "widgets/flow_layout.h"
#include "widgets/material_icons.h"
#include "widgets/progress_spinner.h"

namespace brumelo {
namespace {

constexpr int kYearlyStateHeight = 200;
constexpr int kYearlyTitleIcon = 18;
constexpr int kYearlyStateIcon = 40;
constexpr int kYearlyLegendSquare = 10;
constexpr int kYearlyMenuArrow = 20;

// The parent owns the entry and also supplies the palette, so it must already be in the widget
// tree whose theme applies.
QWidget* legendEntry(const QColor& color, const QString& name, QWidget* parent) {
  auto* entry = new QWidget(parent);
  auto* row = new QHBoxLayout(entry);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(Metrics::spaceXs + Metrics::spaceXxs);
  row->addWidget(new ColorMark(color, {kYearlyLegendSquare, kYearlyLegendSquare}, 2, entry));
  row->addWidget(
      makeStatsLabel(name, Metrics::textCaption, QFont::Normal, StatsPalette::of(parent).textSecondary, entry));
  return entry;
}

QString yearText(const QWidget* context, int year) {
  const QString number = QString::number(year);
  return tr3(context, number + QStringLiteral("년"), number + QStringLiteral("年"), number);
}

}  // namespace

YearlyExpenseBarChart::YearlyExpenseBarChart(std::unique_ptr<YearlyChartSource> source, int year, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), year_(year) {
  setObjectName(QStringLiteral("YearlyExpenseBarChart"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(Metrics::spaceM);
  auto* title = new QHBoxLayout;
  title->setSpacing(Metrics::spaceS);
  titleIcon_ = new QLabel(this);
  title->addWidget(titleIcon_);
  title->addWidget(makeStatsLabel(tr3(this, "연간 월별 지출", "年間月別支出", "Annual Monthly Spending"),
                                  Metrics::textBody, QFont::DemiBold, {}, this),
                   1);
  yearButton_ = new QToolButton(this);
  yearButton_->setObjectName(QStringLiteral("yearMenuButton"));
  // The arrow is the button's own icon after the year, so no style draws its menu mark over the
  // text; a click opens the menu below the button.
  yearButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Text beside icon puts the icon first in a left-to-right layout; turning this one button round
  // moves the arrow behind the year.
  yearButton_->setLayoutDirection(Qt::RightToLeft);
  yearMenu_ = new QMenu(yearButton_);
  connect(yearButton_, &QToolButton::clicked, this, [this] { openYearMenu(); });
  // Sets the arrow on the button as well as the title glyph, so titleIcon_ and yearButton_ must
  // both exist by now.
  paintTitleIcon();
  title->addWidget(yearButton_);
  layout->addLayout(title);

  // The first callback reads the data again, the second only redraws the result already held. Both
  // reach into widgets made above, so the source is followed after those are built.
  source_->follow([this] { reload(); }, [this] { draw(); });
  // The namespace is spelled out because the plain name would find the member function that
  // returns years_.
  years_ = brumelo::selectableYears(source_->expenseDateRange(), source_->today().year());
  fillYearMenu();
  reload();
}

YearlyExpenseBarChart::~YearlyExpenseBarChart() = default;

// The menu is rebuilt before the load so that the button text and the check mark show the new year
// while its data are still on the way.
void YearlyExpenseBarChart::setYear(int year) {
  if (year == year_) return;
  year_ = year;
  fillYearMenu();
  reload();
}

void YearlyExpenseBarChart::reload() {
  // The draw() below shows the pending state; the callback draws once more when the result is in.
  load_.start(source_->yearlyExpense(year_), [this] { draw(); });
  draw();
}

// Gives null during a repeated read too, although the old bars may still be on screen then. The
// pointer leads into the result load_ holds, so use it at once and do not keep it across a reload.
const YearlyCategoryExpenseEntity* YearlyExpenseBarChart::shownEntity() const {
  const auto* result = load_.result();
  if (load_.pending() || !result || result->isFailure()) return nullptr;
  return &result->data();
}

BottomSheet* YearlyExpenseBarChart::openSheet() const { return sheet_.data(); }

void YearlyExpenseBarChart::openYearMenu() {
  yearMenu_->popup(yearButton_->mapToGlobal(QPoint(0, yearButton_->height())));
}

// Clearing the menu deletes the actions it owns, so no pointer to an action may outlive a call of
// this method.
void YearlyExpenseBarChart::fillYearMenu() {
  yearButton_->setText(yearText(this, year_));
  yearButton_->setAccessibleName(nameWithValue(tr3(this, "연도", "年", "Year"), yearButton_->text()));
  QMenu* menu = yearMenu_;
  menu->clear();
  // The year belongs to the page that embeds the chart: the menu shows the years with data and
  // marks the one shown.
  const std::vector<int> offered = years_.empty() ? std::vector<int>{source_->today().year()} : years_;
  // Without years from the source the loop still runs once, for the current year, so the menu is
  // not empty.
  for (int year : offered) {
    QAction* action = menu->addAction(yearText(this, year));
    action->setCheckable(true);
    action->setChecked(year == year_);
    if (year == year_) {
      QFont bold = action->font();
      bold.setBold(true);
      action->setFont(bold);
    }
  }
}

// Works in a fixed order: note what the old bars can hand over, reset the pointers, build the new
// body, swap it in, then restore the scroll position, focus and month.
void YearlyExpenseBarChart::draw() {
  const auto* result = load_.result();
  // Bars of this year on screen keep their place while the year is read again, and the new bars
  // take the scroll position and the keyboard's month over from them.
  const bool sameYear = bars_ && area_ && drawnYear_ == year_;
  // Going from 2023 to 2024 makes sameYear false, so the old year's bars give way to the spinner.
  // A theme change during a repeated read also stops here, and the bars drawn at its end take the
  // new colours.
  if (sameYear && load_.pending() && result) return;
  // -1 means there is nothing to keep; a real scroll position is 0 or more.
  const int keptScroll = sameYear ? area_->horizontalScrollBar()->value() : -1;
  const bool keptFocus = sameYear && bars_->hasFocus();
  const std::optional<int> keptMonth = sameYear ? bars_->touchedMonth() : std::nullopt;

  QWidget* next = nullptr;
  // Cleared before building, since only dataView() sets them again. After a spinner or a message
  // they stay null, which ends this method early further down.
  bars_ = nullptr;
  area_ = nullptr;
  drawnYear_ = 0;
  if (load_.pending() || !result) {
    next = new QWidget(this);
    next->setObjectName(QStringLiteral("yearlyLoading"));
    next->setFixedHeight(kYearlyStateHeight);
    auto* row = new QHBoxLayout(next);
    auto* spinner = new ProgressSpinner(28, 3, next);
    spinner->setColor(StatsPalette::of(this).accent);
    row->addWidget(spinner, 0, Qt::AlignCenter);
  } else if (result->isFailure()) {
    logWarning(lcStatistics(), QStringLiteral("Yearly expenses of %1 failed: %2").arg(year_).arg(result->message()));
    next = stateView(QStringLiteral("error_outline"),
                     tr3(this, "데이터를 불러올 수 없습니다", "データを読み込めません", "Unable to load data"));
  } else if (result->data().yearTotal == 0) {
    const QString year = QString::number(year_);
    next = stateView(QStringLiteral("inbox"), tr3(this, year + QStringLiteral("년 지출 데이터가 없습니다"),
                                                  year + QStringLiteral("年の支出データがありません"),
                                                  QStringLiteral("No expense data for ") + year));
  } else {
    next = dataView(result->data());
  }
  // deleteLater() leaves the old widgets alive until control is back in the event loop, so a draw
  // started from one of their signals does not destroy its sender. Hiding takes them off the
  // screen at once.
  if (body_) {
    layout()->removeWidget(body_);
    body_->hide();
    body_->deleteLater();
  }
  body_ = next;
  layout()->addWidget(body_);
  // Shown before the focus is handed back below, because a hidden widget does not take focus right
  // away.
  body_->show();
  if (!bars_) return;
  drawnYear_ = year_;
  const QDate today = source_->today();
  // QDate counts months from 1 and the bars from 0, so July is passed as 6. A year other than the
  // current one has no home month.
  bars_->setHomeMonth(year_ == today.year() ? std::optional<int>(today.month() - 1) : std::nullopt);
  if (keptScroll >= 0) {
    // Focus and month come before the scroll value, because a monthHighlighted signal scrolls the
    // area and would otherwise undo the kept position. Without kept focus the month is restored
    // only if the new bars already have a touched one.
    if (keptFocus) bars_->setFocus(Qt::OtherFocusReason);
    if (keptMonth && (keptFocus || bars_->touchedMonth())) bars_->touchMonth(*keptMonth);
    // Drops a waiting jump to the current month, so that the next showEvent() does not move the
    // kept position.
    scrollPending_ = false;
    // Once the new chart area is laid out and has its scroll range.
    area_->horizontalScrollBar()->setValue(keptScroll);
    // The value set directly is clamped to the range of that moment, which may still be empty,
    // hence the second try. With area_ as context, the timer is dropped if this area is destroyed
    // first.
    QTimer::singleShot(0, area_, [area = area_, keptScroll] { area->horizontalScrollBar()->setValue(keptScroll); });
    return;
  }
  // The flag stays set if the chart is still hidden when the timer fires, and showEvent() then
  // tries again. Other years stay at their start.
  if (year_ == today.year()) {
    scrollPending_ = true;
    QTimer::singleShot(0, this, [this] { scrollToCurrentMonth(); });
  }
}

QWidget* YearlyExpenseBarChart::stateView(const QString& icon, const QString& text) {
  auto* view = new QWidget(this);
  view->setObjectName(QStringLiteral("yearlyMessage"));
  // A minimum and not a fixed height, so that a long wrapped message can grow the view.
  view->setMinimumHeight(kYearlyStateHeight);
  auto* column = new QVBoxLayout(view);
  column->addStretch(1);
  auto* glyph = new QLabel(view);
  glyph->setPixmap(MaterialIcons::instance().pixmap(icon, StatsPalette::of(this).textSecondary, kYearlyStateIcon));
  glyph->setAlignment(Qt::AlignCenter);
  column->addWidget(glyph);
  QLabel* label = makeStatsLabel(text, Metrics::textSmall, QFont::Normal, StatsPalette::of(this).textSecondary, view);
  label->setObjectName(QStringLiteral("yearlyMessageText"));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  column->addWidget(label);
  column->addStretch(1);
  return view;
}

// Besides building the view, sets area_ and bars_, which draw() goes on to use.
QWidget* YearlyExpenseBarChart::dataView(const YearlyCategoryExpenseEntity& entity) {
  auto* view = new QWidget(this);
  view->setObjectName(QStringLiteral("yearlyData"));
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Metrics::spaceXs);
  const StatsPalette palette = StatsPalette::of(this);
  column->addWidget(makeStatsLabel(tr3(this, "연간 총 지출", "年間合計支出", "Annual Total Spent"),
                                   Metrics::textCaption, QFont::Normal, palette.textSecondary, view));
  QLabel* total =
      makeStatsLabel(source_->formatter().format(entity.yearTotal), Metrics::textHeadline, QFont::Bold, {}, view);
  total->setObjectName(QStringLiteral("yearTotal"));
  column->addWidget(total);
  column->addSpacing(Metrics::spaceS);

  area_ = new QScrollArea(view);
  area_->setObjectName(QStringLiteral("yearlyChartArea"));
  area_->setFrameShape(QFrame::NoFrame);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Leaves room for the horizontal scroll bar below the chart; with the vertical bar switched off,
  // anything it covered could not be scrolled into view.
  area_->setFixedHeight(yearly_chart::boxHeight + area_->horizontalScrollBar()->sizeHint().height());
  // Keeps the keyboard focus on the bars themselves, whose hasFocus() draw() asks.
  area_->setFocusPolicy(Qt::NoFocus);
  area_->viewport()->setAutoFillBackground(false);
  bars_ = new YearlyBarsView;
  bars_->setEntity(entity);
  connect(bars_, &YearlyBarsView::monthClicked, this, [this](int index) { openMonth(index); });
  // Aims at the middle of the column with half a column as margin, so the whole column comes into
  // view. With a column width of 40, index 3 gives the centre 140 and the span from 120 to 160.
  connect(bars_, &YearlyBarsView::monthHighlighted, this, [this](int index) {
    const int half = yearly_chart::columnWidth / 2;
    if (area_) area_->ensureVisible(index * yearly_chart::columnWidth + half, yearly_chart::areaHeight / 2, half, 0);
  });
  area_->setWidget(bars_);
  // Has to follow setWidget(), which takes ownership of the bars and switches their background
  // filling on.
  area_->widget()->setAutoFillBackground(false);
  column->addWidget(area_);

  if (!entity.legend.empty()) {
    auto* legend = new QWidget(view);
    legend->setObjectName(QStringLiteral("yearlyLegend"));
    auto* flow = new FlowLayout(legend, Metrics::spaceM, Metrics::spaceXs);
    flow->setContentsMargins(0, 0, 0, 0);
    // Entries past topCategoryCount share a single last entry; a legend of exactly that size gets
    // none.
    for (std::size_t i = 0; i < entity.legend.size() && i < yearly_chart::topCategoryCount; ++i)
      flow->addWidget(legendEntry(entity.legend[i].color, entity.legend[i].name, legend));
    if (entity.legend.size() > yearly_chart::topCategoryCount)
      flow->addWidget(legendEntry(otherCategoryColor, tr3(this, "그 외", "その他", "Other"), legend));
    column->addWidget(legend);
  }
  return view;
}

// A click does nothing while a load is pending, after a failure, or while a sheet is still open.
// sheet_ turns null by itself once the sheet is destroyed, which lets the next click through.
void YearlyExpenseBarChart::openMonth(int monthIndex) {
  const YearlyCategoryExpenseEntity* entity = shownEntity();
  if (!entity || sheet_ || monthIndex < 0 || monthIndex >= static_cast<int>(entity->months.size())) return;
  // The link callback holds the source by plain pointer, which is valid as long as this chart, its
  // owner, lives.
  YearlyChartSource* source = source_.get();
  sheet_ = showMonthlyCategoryDetail(this, entity->months[static_cast<std::size_t>(monthIndex)], year_,
                                     source_->formatter(), [source](const QString& link) { source->open(link); });
}

void YearlyExpenseBarChart::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Queued so that the layout belonging to this show is done before the viewport width is read.
  if (scrollPending_) QTimer::singleShot(0, this, [this] { scrollToCurrentMonth(); });
}

void YearlyExpenseBarChart::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) draw();
  // After the theme has reached every widget, which the new chart must not join half way.
  if (look_.changedBy(event))
    QMetaObject::invokeMethod(
        this, [this] { restyle(); }, Qt::QueuedConnection);
}

// The colour is part of the pixmaps, so a new theme needs them made again.
void YearlyExpenseBarChart::paintTitleIcon() {
  yearButton_->setIcon(MaterialIcons::instance().icon(QStringLiteral("arrow_drop_down"),
                                                      StatsPalette::of(this).textSecondary, kYearlyMenuArrow));
  titleIcon_->setPixmap(
      MaterialIcons::instance().pixmap(QStringLiteral("bar_chart"), StatsPalette::of(this).accent, kYearlyTitleIcon));
}

void YearlyExpenseBarChart::restyle() {
  paintTitleIcon();
  draw();
}

void YearlyExpenseBarChart::scrollToCurrentMonth() {
  // Returning here leaves scrollPending_ as it was, so a hidden chart gets its scroll when it is
  // shown.
  if (!area_ || !area_->isVisible() || year_ != source_->today().year()) return;
  scrollPending_ = false;
  QScrollBar* bar = area_->horizontalScrollBar();
  bar->setValue(centredScroll(source_->today().month(), area_->viewport()->width(), bar->maximum()));
}

}  // namespace brumelo

#include "moc_yearly_expense_bar_chart.cpp"
