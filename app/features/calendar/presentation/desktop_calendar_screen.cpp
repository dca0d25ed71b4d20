/*
 * Draws a month of spending as a grid beside the selected day's expenses, and turns clicks into
 * calls on a shared view model. The buttons and the grid draw no result themselves: they change
 * the view model, its listener calls showState, and showState fills the title, month page, legend
 * and day panel from the new state. The constructor must build both cards before it subscribes and
 * draws, because showState uses their widgets without null tests. Deleting runs as a coroutine
 * during which the screen itself may go away.
 */
#include "features/calendar/presentation/desktop_calendar_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/async.h"
#include "features/budget/domain/no_budget_texts.h"
#include "features/calendar/presentation/calendar_day_panel.h"
#include "features/calendar/presentation/calendar_month_grid.h"
#include "features/calendar/presentation/calendar_style.h"
#include "features/calendar/presentation/calendar_view_model.h"
#include "l10n/app_localizations.h"
#include "l10n/failure_text.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"
#include "widgets/page_chrome.h"
#include "widgets/unreadable_rows_note.h"

namespace brumelo {
namespace {

// The card comes without a layout: the caller adds one and places the card.
QFrame* makeCard(const QString& name, QWidget* parent) {
  auto* card = new QFrame(parent);
  card->setObjectName(name);
  setStyleRole(card, StyleRole::card);
  return card;
}

// A dot in `color` and its label.
QWidget* legendItem(const QColor& color, const QString& mark, const QString& text, QWidget* parent) {
  auto* item = new QWidget(parent);
  auto* row = new QHBoxLayout(item);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(Metrics::spaceXs);
  auto* dot = new QLabel(item);
  // An empty mark means a painted dot in the colour; otherwise the mark is shown as text and the
  // colour goes unused.
  if (mark.isEmpty()) {
    QPixmap pixmap(8, 8);
    // A new QPixmap holds undefined pixels, so the corners around the circle must be cleared
    // before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(0, 0, 8, 8);
    dot->setPixmap(pixmap);
  } else {
    dot->setText(mark);
  }
  auto* label = new QLabel(text, item);
  label->setTextFormat(Qt::PlainText);
  setStyleRole(label, StyleRole::captionText);
  row->addWidget(dot);
  row->addWidget(label);
  return item;
}

}  // namespace

// April 2026 gives "2026년 4월", "2026年4月" or "April 2026": the month number has no leading zero,
// and Japanese has no space after the year. The English form names its locale, so the month name
// does not follow the system's language.
QString DesktopCalendarScreen::monthTitle(const QDate& month, const QWidget* context) {
  const QString year = QString::number(month.year());
  const QString number = QString::number(month.month());
  return tr3(context, year + QStringLiteral("년 ") + number + QStringLiteral("월"),
             year + QStringLiteral("年") + number + QStringLiteral("月"),
             QLocale(QLocale::English, QLocale::UnitedStates).toString(month, QStringLiteral("MMMM yyyy")));
}

DesktopCalendarScreen::DesktopCalendarScreen(std::shared_ptr<CalendarViewModel> viewModel,
                                             std::shared_ptr<const CategoryService> categories,
                                             CalendarNavigation navigation, QWidget* parent)
    : QWidget(parent),
      viewModel_(std::move(viewModel)),
      navigation_(std::move(navigation)),
      confirm_(&ConfirmDialog::ask) {
  setObjectName(QStringLiteral("DesktopCalendarScreen"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl);
  layout->setSpacing(Metrics::spaceXl);
  // This call sets previous_, next_ and grid_, which the tab order below needs. The stretches 3
  // and 2 give the month card about three fifths of the free width.
  layout->addWidget(makeMonthCard(), 3);

  QFrame* dayCard = makeCard(QStringLiteral("CalendarDayCard"), this);
  auto* dayLayout = new QVBoxLayout(dayCard);
  dayLayout->setContentsMargins(0, 0, 0, 0);
  // The panel reports an expense by its id: editing 42 opens "/expense/42", deleting it starts
  // confirmDelete(42).
  dayPanel_ = new CalendarDayPanel(
      std::move(categories),
      {.edit = [this](qint64 id) { navigation_.open(QStringLiteral("/expense/") + QString::number(id)); },
       .remove = [this](qint64 id) { runGuarded(confirmDelete(id)); }},
      dayCard);
  dayLayout->addWidget(dayPanel_);
  layout->addWidget(dayCard, 2);

  // Each call places its second widget right after its first, so the chain runs previous, next,
  // grid, day list and must be set in this order.
  setTabOrder(previous_, next_);
  setTabOrder(next_, grid_);
  setTabOrder(grid_, dayPanel_->list());

  // The listener ignores the two states it is given, since showState reads the current one from
  // the view model. The direct call after it draws the first state without waiting for a change.
  listener_ = viewModel_->addListener([this](const CalendarState&, const CalendarState&) { showState(); });
  showState();
}

// The view model is shared and can outlive the screen, while the listener holds a bare pointer to
// it, so it must be removed here.
DesktopCalendarScreen::~DesktopCalendarScreen() { viewModel_->removeListener(listener_); }

// Besides returning the card for the constructor to place, this sets the member pointers that
// showState later fills.
QWidget* DesktopCalendarScreen::makeMonthCard() {
  QFrame* card = makeCard(QStringLiteral("CalendarMonthCard"), this);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(Metrics::spaceXl, Metrics::spaceL, Metrics::spaceXl, Metrics::spaceL);
  column->setSpacing(Metrics::spaceM);

  auto* header = new QHBoxLayout;
  header->setSpacing(Metrics::spaceS);
  auto* icon = new QLabel(card);
  icon->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("calendar_month"), calendarAccent(), Metrics::icon,
                                                   devicePixelRatioF()));
  title_ = new QLabel(card);
  title_->setObjectName(QStringLiteral("CalendarMonthTitle"));
  title_->setTextFormat(Qt::PlainText);
  title_->setFont(AppTheme::font(Metrics::textTitleLarge, QFont::Bold));
  const QColor arrows = AppColors::of(this).textPrimary();
  previous_ =
      makeIconButton(QStringLiteral("chevron_left"), arrows, tr3(this, "이전 달", "前の月", "Previous month"), card);
  next_ = makeIconButton(QStringLiteral("chevron_right"), arrows, tr3(this, "다음 달", "次の月", "Next month"), card);
  previous_->setObjectName(QStringLiteral("CalendarPrevious"));
  next_->setObjectName(QStringLiteral("CalendarNext"));
  // The title and the grid follow through the listener, so a month the view model refuses leaves
  // them unchanged.
  connect(previous_, &QPushButton::clicked, this, [this] { viewModel_->changeMonth(-1); });
  connect(next_, &QPushButton::clicked, this, [this] { viewModel_->changeMonth(1); });
  header->addWidget(icon);
  header->addWidget(title_, 1);
  header->addWidget(previous_);
  header->addWidget(next_);
  column->addLayout(header);

  // The stack shows one of three pages: busy, failed or grid. The busy page is added first and so
  // is current until showState picks one.
  monthPages_ = new QStackedWidget(card);
  monthBusy_ = makeBusyView(monthPages_);
  monthPages_->addWidget(monthBusy_);
  monthFailed_ = new QLabel(tr3(this, "로드 실패", "読み込み失敗", "Failed to load"), monthPages_);
  monthFailed_->setObjectName(QStringLiteral("CalendarLoadFailed"));
  monthFailed_->setAlignment(Qt::AlignCenter);
  monthFailed_->setWordWrap(true);
  setStyleRole(monthFailed_, StyleRole::errorLabel);
  monthPages_->addWidget(monthFailed_);
  grid_ = new CalendarMonthGrid(monthPages_);
  // The grid only reports the day here; the selection it gets back comes from the state in
  // showState.
  connect(grid_, &CalendarMonthGrid::daySelected, this, [this](const QDate& day) { viewModel_->selectDay(day); });
  monthPages_->addWidget(grid_);
  column->addWidget(monthPages_, 1);

  legend_ = new QWidget(card);
  legend_->setObjectName(QStringLiteral("CalendarLegend"));
  auto* legend = new QHBoxLayout(legend_);
  legend->setContentsMargins(0, 0, 0, 0);
  legend->setSpacing(Metrics::spaceL);
  legend->addStretch(1);
  // An empty mark asks for the dot. The no-spending item does the reverse: it passes a star and an
  // empty colour.
  legend->addWidget(legendItem(calendarWithin(), {}, tr3(this, "예산 내", "予算内", "Within budget"), legend_));
  legend->addWidget(legendItem(calendarOver(), {}, tr3(this, "초과", "超過", "Over"), legend_));
  legend->addWidget(legendItem({}, QString::fromUtf8("🌟"), tr3(this, "무지출", "無支出", "No spending"), legend_));
  legend->addStretch(1);
  column->addWidget(legend_);

  // A month without a budget marks no day within or over: the legend gives way to saying so.
  noBudget_ = new QWidget(card);
  noBudget_->setObjectName(QStringLiteral("CalendarNoBudget"));
  auto* noBudget = new QHBoxLayout(noBudget_);
  noBudget->setContentsMargins(0, 0, 0, 0);
  noBudget->setSpacing(Metrics::spaceM);
  noBudget->addStretch(1);
  auto* noBudgetText = new QLabel(kNoBudgetSetText(this), noBudget_);
  noBudgetText->setTextFormat(Qt::PlainText);
  noBudgetText->setWordWrap(true);
  setStyleRole(noBudgetText, StyleRole::secondaryText);
  noBudget->addWidget(noBudgetText);
  auto* setBudget = new QPushButton(kSetBudgetText(this), noBudget_);
  setBudget->setObjectName(QStringLiteral("CalendarSetBudget"));
  setStyleRole(setBudget, StyleRole::textButton);
  // With this set, Enter presses the button while it has the focus; outside a dialog a button
  // otherwise answers to Space alone.
  setBudget->setAutoDefault(true);
  setBudget->setCursor(Qt::PointingHandCursor);
  connect(setBudget, &QPushButton::clicked, this, [this] {
    // Calling an empty std::function throws, so without a navigation callback the click does
    // nothing.
    if (navigation_.open) navigation_.open(kBudgetSettingsLocation);
  });
  noBudget->addWidget(setBudget);
  noBudget->addStretch(1);
  noBudget_->hide();
  column->addWidget(noBudget_);
  unreadable_ = new UnreadableRowsNote(card);
  column->addWidget(unreadable_);
  return card;
}

QWidget* DesktopCalendarScreen::monthPage() const { return monthPages_->currentWidget(); }

// Safe to repeat, since it sets each widget from the state and adds nothing to what was drawn
// before.
void DesktopCalendarScreen::showState() {
  const CalendarState& state = viewModel_->state();
  title_->setText(monthTitle(state.month, this));
  // The forward arrow alone has a limit; the back arrow stays enabled.
  next_->setEnabled(viewModel_->canGoNext());
  const AsyncValue<CalendarMonthData>& figures = state.monthData;
  // The error is tested first, so figures that carry one show the failure page even if they are
  // also loading. In both of these cases the hidden grid keeps its former content.
  if (figures.hasError()) {
    monthPages_->setCurrentWidget(monthFailed_);
  } else if (figures.isLoading()) {
    monthPages_->setCurrentWidget(monthBusy_);
  } else {
    grid_->setContent({.month = state.month,
                       .days = figures.value().days,
                       .selected = state.selectedDay,
                       .today = viewModel_->today(),
                       .formatter = state.formatter,
                       .hasBudget = figures.value().hasBudget});
    monthPages_->setCurrentWidget(grid_);
  }
  // False while there are no figures, so a loading or failed month keeps the legend. Legend and
  // no-budget line get opposite values and are not shown together.
  const bool noBudget = figures.hasValue() && !figures.value().hasBudget;
  legend_->setVisible(!noBudget);
  // Without figures the count returns to 0, so a former month's number does not stay on screen.
  unreadable_->setCount(figures.hasValue() ? figures.value().unreadableRows : 0);
  noBudget_->setVisible(noBudget);
  dayPanel_->showState(state);
}

void DesktopCalendarScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The first show is skipped because the constructor has just drawn the state; later ones tell
  // the view model that the tab is back.
  if (shownOnce_) viewModel_->tabShown();
  shownOnce_ = true;
}

QCoro::Task<> DesktopCalendarScreen::confirmDelete(qint64 id) {
  // The screen can be destroyed during either co_await, which would leave `this` dangling. The
  // QPointer turns null then, so it must be tested after each wait before a member is touched.
  QPointer<DesktopCalendarScreen> self(this);
  const ConfirmRequest request = deleteExpenseRequest(this);
  const std::optional<bool> yes = co_await confirm_(this, request);
  // An answer of none counts as no: comparing an empty optional with true gives unequal, and
  // nothing is deleted.
  if (!self || yes != true) co_return;
  const Result<Unit> removed = co_await viewModel_->deleteExpense(id);
  // Success ends silently. The null test stands first, so the message bar below gets a living
  // parent.
  if (!self || removed.isSuccess()) co_return;
  MessageBar::show(this, failureText(removed.failureValue(), this), MessageBar::Kind::failure);
}

}  // namespace brumelo

#include "moc_desktop_calendar_screen.cpp"
