/*
 * Shows the state published by a port and sends the user's actions back to it as intents. render()
 * picks one of three stacked pages for loading, error and loaded, and rebuilds the loaded content
 * from scratch each time. Clicks go through post(), which delays them until the event loop runs
 * again, so content is not replaced in the middle of its own click. A published state can also
 * open the sheet of a day's expenses, with sheetOpen_ keeping it to one at a time.
 */
#include "features/statistics/presentation/desktop_weekly_summary_screen.h"

#include <QEvent>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "features/statistics/domain/weekly_chart_model.h"
#include "features/statistics/presentation/stats_page_column.h"
#include "features/statistics/presentation/top_categories_card.h"
#include "features/statistics/presentation/week_comparison_card.h"
#include "features/statistics/presentation/weekly_bar_chart.h"
#include "l10n/failure_text.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/app_bar.h"
#include "widgets/bottom_sheet.h"
#include "widgets/click_card.h"
#include "widgets/error_view.h"
#include "widgets/material_icons.h"
#include "widgets/page_chrome.h"
#include "widgets/plain_label.h"
#include "widgets/scroll_page.h"

namespace brumelo {
namespace {

constexpr int kComparisonWidth = 320;
// Multiplies the alpha the text colour already has: an opaque colour ends at 0.5, one at 0.8 ends
// at 0.4.
constexpr double kHintOpacity = 0.5;

QWidget* hintLine(QWidget* parent) {
  QColor color = AppColors::of(parent).textSecondary();
  color.setAlphaF(color.alphaF() * kHintOpacity);
  auto* line = new QWidget(parent);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(Metrics::spaceS);
  row->addStretch(1);
  // The empty string marks the place of the text between the two arrows.
  for (const char* icon : {"chevron_left", "", "chevron_right"}) {
    if (*icon == '\0') {
      row->addWidget(makePlainLabel(tr3(parent, "좌우로 스와이프하여 다른 주 확인", "左右にスワイプして他の週を確認",
                                        "Swipe left/right to see other weeks"),
                                    Metrics::textCaption, QFont::Normal, color, line));
      continue;
    }
    auto* arrow = new QLabel(line);
    arrow->setPixmap(MaterialIcons::instance().pixmap(QString::fromLatin1(icon), color, Metrics::iconSmall));
    row->addWidget(arrow);
  }
  row->addStretch(1);
  return line;
}

}  // namespace

// The pages must exist before render() is called, and the first state is drawn before following
// starts, so the page is not blank while it waits for a change.
DesktopWeeklySummaryScreen::DesktopWeeklySummaryScreen(WeeklySummaryPort port, WeeklySummaryScreenContext context,
                                                       QWidget* parent)
    : QWidget(parent), port_(std::move(port)), context_(std::move(context)) {
  setObjectName(QStringLiteral("DesktopWeeklySummaryScreen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new AppBar(this, tr3(this, "주간 요약", "週間サマリー", "Weekly Summary"), AppBar::Leading::back,
                               [this] { context_.pop(); }));

  // render() selects these pages by number: 0 is busy, 1 the error and 2 the scrolled content. The
  // order of the addWidget() calls must stay in step with it.
  pages_ = new QStackedWidget(this);
  pages_->addWidget(makeBusyView(pages_));
  error_ = new ErrorView(pages_);
  connect(error_, &ErrorView::actionRequested, this, [this] { post(LoadWeeklySummary{}); });
  pages_->addWidget(error_);
  scroll_ = makeScrollPage(pages_);
  scroll_->setObjectName(QStringLiteral("weeklySummaryScroll"));
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pages_->addWidget(scroll_);
  layout->addWidget(pages_, 1);

  // The state left behind by an earlier visit is shown, but opens no sheet until a new one comes.
  render(port_.state(), false);
  subscription_ = port_.follow([this](const WeeklySummaryUiState& state) { render(state, true); });
}

// Queued because sending may publish a new state straight away, and render() would then destroy
// the button or bar whose handler is still running. With this as the context object, a call still
// waiting when the page is destroyed is dropped.
void DesktopWeeklySummaryScreen::post(WeeklySummaryIntent intent) {
  QMetaObject::invokeMethod(
      this, [this, intent = std::move(intent)] { port_.send(intent); }, Qt::QueuedConnection);
}

// Draws the given state. published is true only for states that arrive through the subscription;
// redrawing a state already known passes false, so it cannot open a sheet.
void DesktopWeeklySummaryScreen::render(const WeeklySummaryUiState& state, bool published) {
  // The old content stays in the scroll area behind the busy page and is replaced when the next
  // loaded state comes.
  if (std::holds_alternative<WeeklySummaryLoading>(state)) {
    pages_->setCurrentIndex(0);
    return;
  }
  if (const auto* failed = std::get_if<WeeklySummaryError>(&state)) {
    error_->setMessage(failureText(failed->failure, this));
    pages_->setCurrentIndex(1);
    return;
  }
  // With the other two cases handled, the state has to be a loaded one; std::get would throw for
  // anything else.
  const auto& loaded = std::get<WeeklySummaryLoaded>(state);
  // The new content takes the focus where the old one had it (a header button, a day).
  QWidget* focused = QApplication::focusWidget();
  // Only the object name is kept, since the focused widget itself goes away with the old content.
  // Focus outside the content gives an empty name and is left where it is.
  const QString focusName = focused && content_ && content_->isAncestorOf(focused) ? focused->objectName() : QString();
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  content_ = buildLoaded(loaded);
  // QScrollArea::setWidget() takes ownership of the new page and deletes the one it held before at
  // once, so nothing may use the old content from here on.
  scroll_->setWidget(content_);
  pages_->setCurrentIndex(2);
  if (!focusName.isEmpty()) {
    // The same control may be disabled now, as the next button is when canNavigateToNext is false;
    // the focus is then not forced onto it.
    if (auto* again = content_->findChild<QWidget*>(focusName); again && again->isEnabled()) again->setFocus();
  }
  // openDaySheet() dereferences both optionals, so they are tested here. sheetOpen_ stops further
  // states that arrive while a sheet is up from opening a second one.
  if (published && loaded.showDailyBottomSheet && loaded.selectedDayIndex && loaded.selectedDayExpenses && !sheetOpen_)
    openDaySheet(loaded);
}

// Call it only with a selected day and its expenses present.
void DesktopWeeklySummaryScreen::openDaySheet(const WeeklySummaryLoaded& loaded) {
  // As an unsigned value a negative index becomes huge, so the one comparison below refuses both
  // ends: with 7 days, 7 and -1 are both turned away. The flag is set after that check, so a
  // refused index does not block later sheets.
  const auto index = static_cast<std::size_t>(*loaded.selectedDayIndex);
  if (index >= loaded.summary.dailyData.size()) return;
  sheetOpen_ = true;
  sheet_ = showDailyExpenseBottomSheet(this, loaded.summary.dailyData[index].date, *loaded.selectedDayExpenses,
                                       context_.formatter, context_.categories, [self = QPointer(this)] {
                                         // The sheet covers the window and may outlive this page.
                                         if (self) self->post(CloseDailyBottomSheet{});
                                       });
  // Closing has two effects: the callback above tells the port, and this signal lets the next
  // sheet open.
  connect(sheet_, &BottomSheet::closed, this, [this] { sheetOpen_ = false; });
}

// Builds the row that moves between weeks. previous_, header_ and next_ are set anew each time and
// refer to the latest content only.
QWidget* DesktopWeeklySummaryScreen::buildHeader(const WeeklySummaryLoaded& loaded, QWidget* parent) {
  const AppColors& colors = AppColors::of(this);
  const QColor primary = AppTheme::active().colorScheme().primary;
  const QDate weekStart = loaded.summary.weekStart.date();
  const QDate today = context_.clock().date();
  auto* bar = new QWidget(parent);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(Metrics::spaceS);
  row->addStretch(1);
  previous_ = makeIconButton(QStringLiteral("chevron_left"), colors.textPrimary(),
                             tr3(this, "이전 주", "前週", "Previous week"), bar);
  previous_->setObjectName(QStringLiteral("previousWeekButton"));
  connect(previous_, &QPushButton::clicked, this, [this] { post(NavigateToPreviousWeek{}); });
  row->addWidget(previous_);

  // Compares Mondays, so weekStart has to be one to match: on Thursday the 12th, mondayOf() gives
  // the 9th, and a week starting on the 9th is labelled as this week.
  const bool current = weekStart == mondayOf(today);
  const QString label =
      current ? tr3(this, "이번 주", "今週", "This week")
              : weekAgoLabel(weeksBeforeThisWeek(weekStart, today), AppLocalizations::of(this).language());
  const QString month = context_.formatter.config().formatMonthYear(weekStart);
  // The comma is added only when there is a label, so the text does not end in a stray separator.
  // The label line below is hidden in the same case.
  header_ = new ClickCard(month + (label.isEmpty() ? QString() : QStringLiteral(", ") + label), bar);
  header_->setObjectName(QStringLiteral("weekHeader"));
  header_->setToolTip(tr3(this, "이번 주", "今週", "This week"));
  auto* lines = new QVBoxLayout(header_);
  lines->setContentsMargins(Metrics::spaceL, Metrics::spaceXs, Metrics::spaceL, Metrics::spaceXs);
  lines->setSpacing(Metrics::spaceXxs);
  QLabel* monthLabel = makePlainLabel(month, Metrics::textTitleLarge, QFont::Bold, colors.textPrimary(), header_);
  monthLabel->setAlignment(Qt::AlignCenter);
  lines->addWidget(monthLabel);
  QLabel* weekLabel = makePlainLabel(label, Metrics::textSmall, current ? QFont::DemiBold : QFont::Normal,
                                     current ? primary : colors.textSecondary(), header_);
  weekLabel->setObjectName(QStringLiteral("weekLabel"));
  weekLabel->setAlignment(Qt::AlignCenter);
  weekLabel->setVisible(!label.isEmpty());
  lines->addWidget(weekLabel);
  // The clock is read at the click, not when the header is built, so a page left open overnight
  // still goes to the week of the actual day.
  connect(header_, &ClickCard::clicked, this, [this] { post(NavigateToWeek{context_.clock()}); });
  row->addWidget(header_);

  next_ = makeIconButton(QStringLiteral("chevron_right"), colors.textPrimary(),
                         tr3(this, "다음 주", "翌週", "Next week"), bar);
  next_->setObjectName(QStringLiteral("nextWeekButton"));
  // Only the way forward is limited by the state; the previous button stays enabled.
  next_->setEnabled(loaded.canNavigateToNext);
  connect(next_, &QPushButton::clicked, this, [this] { post(NavigateToNextWeek{}); });
  row->addWidget(next_);
  row->addStretch(1);
  return bar;
}

// Returns a page without a parent, which render() passes to the scroll area. The widgets on it are
// created under column, the inner widget that carries the layout.
QWidget* DesktopWeeklySummaryScreen::buildLoaded(const WeeklySummaryLoaded& loaded) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("weeklySummaryContent"));
  QVBoxLayout* layout = makeStatsPageColumn(page);
  QWidget* column = layout->parentWidget();
  layout->addWidget(buildHeader(loaded, column));

  const CurrencyConfig& config = context_.formatter.config();
  auto* row = new QHBoxLayout;
  row->setSpacing(Metrics::spaceL);
  auto* comparison = new WeekComparisonCard(loaded.summary, config, column);
  comparison->setFixedWidth(kComparisonWidth);
  row->addWidget(comparison, 0, Qt::AlignTop);
  // A tap sends the bar's index along with its date. It goes through post() because the answer can
  // replace this very chart while it is still handling the mouse.
  chart_ = new WeeklyBarChart(
      loaded.summary.dailyData, loaded.selectedDayIndex, context_.clock().date(), config,
      [this](int index, const QDateTime& date) {
        post(TapDailyBar{index, date});
      },
      column);
  row->addWidget(chart_, 1, Qt::AlignTop);
  layout->addLayout(row);
  layout->addWidget(new TopCategoriesCard(loaded.summary.topCategories, config, column));
  layout->addWidget(hintLine(column));
  layout->addStretch(1);
  return page;
}

// Colours and texts are chosen while the content is built, so a change of look needs a rebuild.
// Passing false keeps a state that asks for the day sheet from opening it again.
void DesktopWeeklySummaryScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // After the theme has reached every widget: a new content replaces the old one at once.
  if (look_.changedBy(event))
    QMetaObject::invokeMethod(
        this, [this] { render(port_.state(), false); }, Qt::QueuedConnection);
}

}  // namespace brumelo

#include "moc_desktop_weekly_summary_screen.cpp"
