/*
 * Shows one calendar day's expenses, driven entirely by the CalendarState passed to showState. Two
 * stacks are nested: the outer one switches between the hint and the day page, and the inner one,
 * below the day's heading, between spinner, no-spend star, failure text and list. The model holds
 * the rows and the delegate draws them with the state's formatter. The panel changes no expense
 * itself; clicks, Enter and the context menu pass an expense id to the two callbacks in actions_,
 * and a later showState brings the result.
 */
#include "features/calendar/presentation/calendar_day_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "features/calendar/presentation/calendar_day_rows.h"
#include "features/calendar/presentation/calendar_style.h"
#include "l10n/app_localizations.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/item_view_focus.h"
#include "widgets/material_icons.h"
#include "widgets/page_chrome.h"

namespace brumelo {
namespace {

// Plain text keeps a message that contains angle brackets from being read as markup. The parent
// may be null when the label goes into centredColumn, which gives it one.
QLabel* centredLabel(const QString& text, const QFont& font, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setFont(font);
  return label;
}

// A column centred in its page: the widgets given, one under the other.
QWidget* centredColumn(std::initializer_list<QWidget*> items, QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(Metrics::spaceL, Metrics::spaceL, Metrics::spaceL, Metrics::spaceL);
  column->setSpacing(Metrics::spaceM);
  // Equal stretches above and below the items keep the group in the middle at any height.
  column->addStretch(1);
  for (QWidget* item : items) {
    // The items become children of the page, so Qt deletes them with it and callers can create
    // them without a parent.
    item->setParent(page);
    column->addWidget(item, 0, Qt::AlignHCenter);
  }
  column->addStretch(1);
  return page;
}

}  // namespace

QString CalendarDayPanel::dayHeading(const QDate& day, const QWidget* context) {
  // The locale follows the app's language and not the system's, so weekday names match the rest of
  // the interface. For Sunday 12 April the result is "Apr 12 (Sun)" in English and "4月12日 (日)" in
  // Japanese. Korean leaves the switch and uses the return below it.
  switch (AppLocalizations::of(context).language()) {
    case AppLanguage::ja:
      return QLocale(QLocale::Japanese, QLocale::Japan).toString(day, QStringLiteral("M月d日 (ddd)"));
    case AppLanguage::en:
      return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QStringLiteral("MMM d (ddd)"));
    case AppLanguage::ko:
      break;
  }
  return QLocale(QLocale::Korean, QLocale::SouthKorea).toString(day, QStringLiteral("M월 d일 (ddd)"));
}

// Creates every page once; showState only fills them and switches between them. The categories go
// on to the delegate and are not kept here.
CalendarDayPanel::CalendarDayPanel(std::shared_ptr<const CategoryService> categories, Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("CalendarDayPanel"));
  const AppColors& colors = AppColors::of(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QStackedWidget(this);
  layout->addWidget(pages_);

  auto* icon = new QLabel;
  icon->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("calendar_month"), colors.textSecondary(),
                                                   Metrics::iconHero, devicePixelRatioF()));
  QLabel* hintText = centredLabel(tr3(this, "날짜를 선택하면\n지출 내역을 볼 수 있어요",
                                      "日付を選択すると\n支出履歴を確認できます", "Select a date\nto see its expenses"),
                                  AppTheme::font(Metrics::textBody), nullptr);
  setStyleRole(hintText, StyleRole::secondaryText);
  hint_ = centredColumn({icon, hintText}, pages_);
  hint_->setObjectName(QStringLiteral("CalendarDayHint"));
  // The first widget added to a QStackedWidget becomes the current one, so the panel shows the
  // hint until showState is first called.
  pages_->addWidget(hint_);

  dayPage_ = new QWidget(pages_);
  auto* column = new QVBoxLayout(dayPage_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Metrics::spaceS);
  auto* header = new QWidget(dayPage_);
  auto* headerColumn = new QVBoxLayout(header);
  headerColumn->setContentsMargins(Metrics::spaceL, Metrics::spaceL, Metrics::spaceL, 0);
  headerColumn->setSpacing(Metrics::spaceXs);
  heading_ = new QLabel(header);
  heading_->setObjectName(QStringLiteral("CalendarDayHeading"));
  heading_->setTextFormat(Qt::PlainText);
  heading_->setFont(AppTheme::font(Metrics::textTitleLarge, QFont::Bold));
  headerColumn->addWidget(heading_);
  auto* figures = new QHBoxLayout;
  figures->setSpacing(Metrics::spaceS);
  count_ = new QLabel(header);
  count_->setTextFormat(Qt::PlainText);
  setStyleRole(count_, StyleRole::secondaryText);
  total_ = new QLabel(header);
  total_->setTextFormat(Qt::PlainText);
  total_->setFont(AppTheme::font(Metrics::textBodyLarge, QFont::Bold));
  // The palette is copied, changed and set back, so only the text colour of the total differs from
  // what it inherits.
  QPalette accent = total_->palette();
  accent.setColor(QPalette::WindowText, calendarAccent());
  total_->setPalette(accent);
  figures->addWidget(count_);
  figures->addWidget(total_);
  figures->addStretch(1);
  headerColumn->addLayout(figures);
  column->addWidget(header);
  column->addWidget(makeDivider(dayPage_));

  body_ = new QStackedWidget(dayPage_);
  busy_ = makeBusyView(body_);
  // Added first, so the spinner is what the body shows until a day's list has arrived.
  body_->addWidget(busy_);
  QLabel* bigStar = centredLabel(QString::fromUtf8("🌟"), AppTheme::font(40), nullptr);
  QLabel* noSpendText = centredLabel(tr3(this, "무지출일!", "無支出日！", "No-spend day!"),
                                     AppTheme::font(Metrics::textTitle, QFont::DemiBold), nullptr);
  noSpend_ = centredColumn({bigStar, noSpendText}, body_);
  noSpend_->setObjectName(QStringLiteral("CalendarNoSpend"));
  body_->addWidget(noSpend_);
  failure_ = centredLabel({}, AppTheme::font(Metrics::textBody), body_);
  failure_->setObjectName(QStringLiteral("CalendarDayFailure"));
  setStyleRole(failure_, StyleRole::errorLabel);
  body_->addWidget(failure_);

  list_ = new QListView(body_);
  list_->setObjectName(QStringLiteral("CalendarDayExpenses"));
  list_->setAccessibleName(tr3(this, "지출 내역", "支出履歴", "Expenses"));
  list_->setFrameShape(QFrame::NoFrame);
  // The view measures one row and uses that size for the others, so the delegate has to give every
  // row the same height.
  list_->setUniformItemSizes(true);
  // Lets the view see the pointer move with no button pressed, which drawing a hovered row depends
  // on.
  list_->setMouseTracking(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Rows are not selected, but the view still has a current row, which Enter and the context menu
  // key work on.
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->viewport()->setAutoFillBackground(false);
  model_ = new CalendarDayRowsModel(list_);
  list_->setModel(model_);
  delegate_ = new CalendarDayRowsDelegate(model_, std::move(categories), list_);
  list_->setItemDelegate(delegate_);
  // The current row outlives the day read again, and reads as focused only while the list has the focus.
  releaseCurrentCellOnFocusOut(list_, CalendarDayRowsModel::kIdRole);
  // Shared by the mouse and the keyboard. A row whose expense has no id cannot be addressed, so it
  // is ignored.
  const auto edit = [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    if (const std::optional<qint64> id = model_->expense(index.row()).id) actions_.edit(*id);
  };
  connect(list_, &QListView::clicked, this, edit);
  connect(list_, &QListView::activated, this, edit);
  connect(list_, &QListView::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex index = list_->indexAt(at);
    // The menu key can ask for a menu at a point with no row under it; then the current row is
    // used. With no current row either, row is -1 and no menu opens.
    const int row = index.isValid() ? index.row() : list_->currentIndex().row();
    if (row >= 0) showRowMenu(row, list_->viewport()->mapToGlobal(at));
  });
  body_->addWidget(list_);
  column->addWidget(body_, 1);
  pages_->addWidget(dayPage_);
}

// Looks through the nesting: on the day page it returns the inner stack's page, so the caller gets
// the spinner, star, failure or list and not their container.
QWidget* CalendarDayPanel::currentPage() const {
  return pages_->currentWidget() == dayPage_ ? body_->currentWidget() : pages_->currentWidget();
}

// Brings the whole panel in line with the state. It can be called as often as the state changes,
// since it depends on the state given and not on earlier calls.
void CalendarDayPanel::showState(const CalendarState& state) {
  if (!state.selectedDay) {
    pages_->setCurrentWidget(hint_);
    // Empties the list as well, so no rows of the last day remain behind the hint.
    model_->setExpenses({});
    return;
  }
  pages_->setCurrentWidget(dayPage_);
  heading_->setText(dayHeading(*state.selectedDay, this));
  const CalendarDayList& day = state.dayList;
  // The list must belong to the selected day too. If the 13th is selected while the state still
  // holds the 12th's list, loaded is false, and the 12th's count and total do not appear under the
  // new heading.
  const bool loaded = day.loaded && day.day == *state.selectedDay;
  delegate_->setFormatter(state.formatter);
  count_->setVisible(loaded);
  total_->setVisible(loaded);
  if (!loaded) {
    // The list of this day read again keeps showing; another day waits for its own.
    if (day.day != *state.selectedDay || !day.loaded) body_->setCurrentWidget(busy_);
    return;
  }
  // For three expenses this gives "3건", "3件" or "3 items".
  const QString n = QString::number(day.expenses.size());
  count_->setText(tr3(this, n + QStringLiteral("건"), n + QStringLiteral("件"), n + QStringLiteral(" items")));
  total_->setText(state.formatter.format(day.total()));
  model_->setExpenses(day.expenses);
  // Repaints the visible rows, so amounts follow a changed formatter even when the expenses are
  // the same.
  list_->viewport()->update();
  // Checked before the empty case, because a failed read may also come with no expenses and must
  // not pass for a day without spending.
  if (!day.failureText.isEmpty()) {
    failure_->setText(day.failureText);
    body_->setCurrentWidget(failure_);
  } else {
    // The cast gives both branches the same pointer type, which the conditional operator needs.
    body_->setCurrentWidget(day.expenses.empty() ? noSpend_ : static_cast<QWidget*>(list_));
  }
}

void CalendarDayPanel::showRowMenu(int row, const QPoint& globalPos) {
  // The id is read now and captured by value below, because the menu stays open while the rows may
  // be replaced; a captured row number could then point to another expense.
  const std::optional<qint64> id = model_->expense(row).id;
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  setStyleRole(menu, StyleRole::tallMenu);
  // Edit and delete are offered only for an expense that has an id to pass on.
  if (id) {
    const AppColors& colors = AppColors::of(this);
    QAction* edit = menu->addAction(MaterialIcons::instance().icon(QStringLiteral("edit"), colors.textPrimary(), 20),
                                    tr3(this, "수정", "編集", "Edit"));
    QAction* remove = menu->addAction(MaterialIcons::instance().icon(QStringLiteral("delete"), calendarOver(), 20),
                                      tr3(this, "삭제", "削除", "Delete"));
    connect(edit, &QAction::triggered, this, [this, id = *id] { actions_.edit(id); });
    connect(remove, &QAction::triggered, this, [this, id = *id] { actions_.remove(id); });
  }
  // popup returns at once instead of waiting for a choice, which is why the menu lives on the heap
  // and deletes itself on closing.
  menu->popup(globalPos);
}

}  // namespace brumelo

#include "moc_calendar_day_panel.cpp"
