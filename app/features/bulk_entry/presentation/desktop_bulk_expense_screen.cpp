/*
 * Builds the page that turns typed, pasted or imported spreadsheet rows into saved expenses. One
 * BulkExpenseTable holds the rows: paste, import and the grid change it, and saveAll reads it,
 * hands the valid rows to saveBulkRows and removes those that were stored unchanged. The row last
 * focused is kept in focusedRow_ and tells a paste where to land. The actions are coroutines
 * started from the bar's buttons, and those that wait hold a QPointer to the page, because it can
 * be destroyed before they resume. Results show in the message bar, and errors that need attention
 * stay in a strip above the grid.
 */
#include "features/bulk_entry/presentation/desktop_bulk_expense_screen.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/async.h"
#include "core/error.h"
#include "core/log_categories.h"
#include "core/platform/platform_interfaces.h"
#include "features/bulk_entry/domain/bulk_expense_save.h"
#include "features/bulk_entry/domain/bulk_expense_table.h"
#include "features/bulk_entry/domain/bulk_expense_workbook.h"
#include "features/bulk_entry/presentation/bulk_grid_delegate.h"
#include "features/bulk_entry/presentation/bulk_grid_view.h"
#include "l10n/category_gone_texts.h"
#include "services/category_service.h"
#include "theme/app_colors.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/alert_announcer.h"
#include "widgets/app_bar.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"
#include "widgets/page_chrome.h"
#include "widgets/progress_spinner.h"

namespace brumelo {

namespace {

constexpr int kNarrowColumn = 44;
constexpr int kRowHeight = 40;
const QColor kErrorRed = QColor(0xEF, 0x44, 0x44);

// Makes a flat bar button whose icon takes the parent's highlight colour, so the parent needs its
// palette before the call. The save button is built separately because it is filled and carries a
// spinner.
QPushButton* titleButton(const QString& text, const QString& icon, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  setStyleRole(button, StyleRole::textButton);
  button->setIcon(
      MaterialIcons::instance().icon(icon, parent->palette().color(QPalette::Highlight), Metrics::iconSmall));
  button->setAccessibleName(text);
  // Outside a dialog a push button reacts to Enter only when autoDefault is on; without it the
  // focused button would answer to Space alone.
  button->setAutoDefault(true);
  return button;
}

}  // namespace

DesktopBulkExpenseScreen::DesktopBulkExpenseScreen(BulkEntryDependencies dependencies,
                                                   std::function<void(bool saved)> close, QWidget* parent)
    : QWidget(parent), dependencies_(std::move(dependencies)), close_(std::move(close)) {
  setObjectName(QStringLiteral("DesktopBulkExpenseScreen"));
  setAccessibleName(QStringLiteral("엑셀 일괄등록"));
  // The table has to exist before buildBody runs, which sets it as the grid's model and connects
  // to its signals. As a child of the page it is freed with it.
  table_ = new BulkExpenseTable(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Leaving through the bar reports false, whatever the grid holds; true comes only from the end
  // of saveAll.
  auto* bar = new AppBar(this, QStringLiteral("엑셀 일괄등록"), AppBar::Leading::close, [this] { close_(false); });
  QPushButton* templateButton = titleButton(QStringLiteral("템플릿"), QStringLiteral("download"), bar);
  connect(templateButton, &QPushButton::clicked, this, [this] { runGuarded(downloadTemplate()); });
  bar->addAction(templateButton);
  importButton_ = titleButton(QStringLiteral("파일 가져오기"), QStringLiteral("upload"), bar);
  connect(importButton_, &QPushButton::clicked, this, [this] { runGuarded(importFromFile()); });
  bar->addAction(importButton_);
  QPushButton* pasteButton = titleButton(QStringLiteral("붙여넣기"), QStringLiteral("content_paste"), bar);
  connect(pasteButton, &QPushButton::clicked, this, [this] { runGuarded(pasteFromClipboard()); });
  bar->addAction(pasteButton);
  saveButton_ = new QPushButton(QStringLiteral("저장"), bar);
  saveButton_->setObjectName(QStringLiteral("saveButton"));
  saveButton_->setAccessibleName(QStringLiteral("저장"));
  saveButton_->setIcon(MaterialIcons::instance().icon(QStringLiteral("save"), Qt::white, Metrics::iconSmall));
  saveButton_->setAutoDefault(true);
  // The spinner sits inside the button, at its left edge. The trailing stretch keeps it there, and
  // the spaces that lead the progress label keep the text from running under it.
  auto* spinnerRow = new QHBoxLayout(saveButton_);
  spinnerRow->setContentsMargins(Metrics::spaceM, 0, 0, 0);
  saveSpinner_ = new ProgressSpinner(14, 2, saveButton_);
  saveSpinner_->setColor(Qt::white);
  saveSpinner_->hide();
  spinnerRow->addWidget(saveSpinner_, 0, Qt::AlignVCenter);
  spinnerRow->addStretch(1);
  connect(saveButton_, &QPushButton::clicked, this, [this] { runGuarded(saveAll()); });
  // Wide enough for the progress label from the start, so the bar never reflows during a save.
  QFont labelFont = saveButton_->font();
  labelFont.setBold(true);  // the filled button's label is bold
  // Measured with a five-digit placeholder, so a count up to 99999 fits without widening the
  // button. The bold font matters here: measured in the regular weight, the width would come out
  // too small.
  saveButton_->setMinimumWidth(QFontMetrics(labelFont).horizontalAdvance(QStringLiteral("     00000건 저장 중...")) +
                               2 * Metrics::spaceXxl);
  bar->addAction(saveButton_);
  layout->addWidget(bar);

  // Without a clock the table keeps the year it started with. saveAll sets the year again, since
  // the page may stay open across New Year.
  if (dependencies_.clock) table_->setCurrentYear(dependencies_.clock().date().year());
  // The stack must exist before buildBody, which uses it as the parent of its page. The order of
  // the two addWidget calls is fixed too: setImporting picks index 0 for the grid and index 1 for
  // the busy view.
  body_ = new QStackedWidget(this);
  body_->addWidget(buildBody());
  body_->addWidget(makeBusyView(body_));
  layout->addWidget(body_, 1);
  loadCategories();
}

DesktopBulkExpenseScreen::~DesktopBulkExpenseScreen() = default;

// Builds the grid page from top to bottom: hint, error strip, grid, amount reasons and the buttons
// that add rows. It also sets grid_, errorStrip_, errorText_ and amountReasons_, which the other
// methods use without a null check, so it has to run in the constructor.
QWidget* DesktopBulkExpenseScreen::buildBody() {
  auto* page = new QWidget(body_);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(Metrics::spaceXxl, Metrics::spaceS, Metrics::spaceXxl, Metrics::spaceL);
  column->setSpacing(Metrics::spaceS);
  const AppColors& colors = AppColors::of(this);

  auto* info = new QFrame(page);
  setStyleRole(info, StyleRole::accentTint);
  auto* infoRow = new QHBoxLayout(info);
  infoRow->setContentsMargins(Metrics::spaceM, Metrics::spaceS, Metrics::spaceM, Metrics::spaceS);
  auto* infoIcon = new QLabel(info);
  infoIcon->setPixmap(MaterialIcons::instance().pixmap(
      QStringLiteral("info_outline"), palette().color(QPalette::Highlight), Metrics::iconSmall, devicePixelRatioF()));
  infoRow->addWidget(infoIcon, 0, Qt::AlignTop);
  // The paste key as this platform writes it: Ctrl+V on Linux and Windows.
  const QString pasteKey = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
  auto* infoText = new QLabel(QStringLiteral("엑셀에서 복사한 데이터를 붙여넣기(%1)하거나, 파일을 가져오거나, 직접 "
                                             "입력하세요. 날짜 형식: yyyy-MM-dd")
                                  .arg(pasteKey),
                              info);
  infoText->setObjectName(QStringLiteral("bulkInfoText"));
  infoText->setWordWrap(true);
  infoRow->addWidget(infoText, 1);
  column->addWidget(info);

  errorStrip_ = new QFrame(page);
  errorStrip_->setObjectName(QStringLiteral("errorStrip"));
  setStyleRole(errorStrip_, StyleRole::errorBox);
  auto* errorRow = new QHBoxLayout(errorStrip_);
  errorRow->setContentsMargins(Metrics::spaceM, Metrics::spaceXs, Metrics::spaceXs, Metrics::spaceXs);
  auto* errorIcon = new QLabel(errorStrip_);
  errorIcon->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("error_outline"), kErrorRed, Metrics::iconSmall,
                                                        devicePixelRatioF()));
  errorRow->addWidget(errorIcon);
  errorText_ = new QLabel(errorStrip_);
  errorText_->setWordWrap(true);
  errorRow->addWidget(errorText_, 1);
  QPushButton* dismiss = makeIconButton(QStringLiteral("close"), kErrorRed, QStringLiteral("닫기"), errorStrip_);
  connect(dismiss, &QPushButton::clicked, this, [this] { setError(QString()); });
  errorRow->addWidget(dismiss);
  // Hidden until setError brings a sentence; the close button clears it by passing an empty one.
  errorStrip_->hide();
  column->addWidget(errorStrip_);

  grid_ = new BulkGridView(page);
  grid_->setObjectName(QStringLiteral("bulkGrid"));
  grid_->setAccessibleName(QStringLiteral("지출 입력 표"));
  grid_->setModel(table_);
  auto* delegate = new BulkGridDelegate(grid_);
  grid_->setItemDelegate(delegate);
  // Reports the row when focus reaches a cell through the delegate, while the clicked handler
  // below covers the mouse. Both write focusedRow_, so a paste starts where the user last worked
  // even after focus has moved to the paste button.
  connect(delegate, &BulkGridDelegate::rowFocused, this, [this](int row) { focusedRow_ = row; });
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  QHeaderView* header = grid_->horizontalHeader();
  // The columns share the width evenly, except the row number and the delete mark, which are set
  // to a fixed 44 pixels. The fixed mode has to come before resizeSection, because a stretched
  // section takes its width from the header and not from that call.
  header->setSectionResizeMode(QHeaderView::Stretch);
  for (int narrow : {int(BulkExpenseTable::numberColumn), int(BulkExpenseTable::deleteColumn)}) {
    header->setSectionResizeMode(narrow, QHeaderView::Fixed);
    header->resizeSection(narrow, kNarrowColumn);
  }
  QFont headerFont = header->font();
  headerFont.setPixelSize(Metrics::textCaption);
  headerFont.setWeight(QFont::DemiBold);
  header->setFont(headerFont);
  QPalette headerPalette = header->palette();
  headerPalette.setColor(QPalette::ButtonText, colors.textSecondary());
  header->setPalette(headerPalette);
  header->setHighlightSections(false);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  // CurrentChanged opens the editor as soon as the current cell moves, so a user can go from cell
  // to cell with Tab and type without a double click first.
  grid_->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed);
  grid_->setTabKeyNavigation(true);
  grid_->setWordWrap(false);
  connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    focusedRow_ = index.row();
    // A click on the delete column counts only when the model marks the row as removable;
    // otherwise it just moves the focused row.
    if (index.column() == BulkExpenseTable::deleteColumn && index.data(BulkExpenseTable::removableRole).toBool()) {
      table_->removeRow(index.row());
    }
  });
  connect(grid_, &BulkGridView::removeRequested, this, [this](int row) {
    table_->removeRow(row);
    // The keyboard stays on the row that took its place: its delete mark when it has one.
    const int next = std::min(row, table_->rowCount() - 1);
    const QModelIndex mark = table_->index(next, BulkExpenseTable::deleteColumn);
    // A row that has no delete mark gets the focus on its date cell instead, so the keyboard does
    // not land on a cell that offers nothing.
    grid_->setCurrentIndex(
        mark.data(BulkExpenseTable::removableRole).toBool() ? mark : table_->index(next, BulkExpenseTable::dateColumn));
  });
  auto* paste =
      new QShortcut(QKeySequence(Qt::META | Qt::Key_V), grid_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(paste, &QShortcut::activated, this, [this] { runGuarded(pasteFromClipboard()); });
  column->addWidget(grid_, 1);

  // Why a row's amount does not read, kept in step with the grid.
  amountReasons_ = new QLabel(page);
  amountReasons_->setObjectName(QStringLiteral("amountReasons"));
  amountReasons_->setTextFormat(Qt::PlainText);
  amountReasons_->setWordWrap(true);
  setStyleRole(amountReasons_, StyleRole::errorLabel);
  amountReasons_->hide();
  column->addWidget(amountReasons_);
  // Captures only the page, so the copies held by the connections below stay valid after buildBody
  // returns.
  const auto showReasons = [this] {
    const QString reasons = table_->amountReasons();
    amountReasons_->setText(reasons);
    amountReasons_->setVisible(!reasons.isEmpty());
  };
  // An edit, a full replacement and a removal can each change the reasons. Removing the only row
  // with a bad amount empties the text, which hides the label again.
  connect(table_, &QAbstractItemModel::dataChanged, this, showReasons);
  connect(table_, &QAbstractItemModel::modelReset, this, showReasons);
  connect(table_, &QAbstractItemModel::rowsRemoved, this, showReasons);

  auto* adders = new QHBoxLayout;
  adders->setSpacing(Metrics::spaceS);
  for (int count : {5, 20}) {
    auto* add = new QPushButton(QStringLiteral("%1행 추가").arg(count), page);
    setStyleRole(add, StyleRole::outlinedButton);
    add->setIcon(MaterialIcons::instance().icon(QStringLiteral("add"), palette().color(QPalette::Highlight),
                                                Metrics::iconSmall));
    add->setAccessibleName(add->text());
    // The count is captured by value because the loop variable is gone by the time a button is
    // pressed.
    connect(add, &QPushButton::clicked, this, [this, count] { table_->addRows(count); });
    adders->addWidget(add);
  }
  adders->addStretch(1);
  column->addLayout(adders);
  return page;
}

void DesktopBulkExpenseScreen::followCategories() { loadCategories(); }

// Reads the category list into the table, at the start, on followCategories and after a save that
// met a deleted category. When the service is absent or the read throws, setCategories is not
// reached and the table keeps the list it had.
void DesktopBulkExpenseScreen::loadCategories() {
  try {
    if (dependencies_.categories) table_->setCategories(dependencies_.categories->getCategories());
  } catch (...) {
    // The category cell stays a text cell; a save then says the list could not be loaded.
    qCWarning(lcExpenseEntry) << "Bulk entry: categories not loaded:" << errorText(std::current_exception());
  }
}

// Swaps the grid for the busy view and blocks a second import while a file is read. Each call with
// true needs a later call with false, or the grid stays hidden.
void DesktopBulkExpenseScreen::setImporting(bool importing) {
  importButton_->setEnabled(!importing);
  body_->setCurrentIndex(importing ? 1 : 0);
}

// Called once to start, again for each progress report and once to end, so repeating it with true
// must only refresh the count. With 12 rows stored the label reads "12건 저장 중..." after its leading
// spaces.
void DesktopBulkExpenseScreen::setSaving(bool saving, int saved) {
  saving_ = saving;
  // The button stays in its colours, so the progress label reads white on the fill; a press while
  // saving starts nothing (saveAll ignores it).
  saveSpinner_->setVisible(saving);
  saveButton_->setIcon(saving ? QIcon()
                              : MaterialIcons::instance().icon(QStringLiteral("save"), Qt::white, Metrics::iconSmall));
  // Room for the spinner before the label.
  saveButton_->setText(saving ? QStringLiteral("     %1건 저장 중...").arg(saved) : QStringLiteral("저장"));
}

void DesktopBulkExpenseScreen::setError(const QString& message) {
  // An empty message is passed on as no text at all, which is how a dismissal, a paste that worked
  // or a finished import clears the strip.
  showAlertText(errorStrip_, errorText_, message.isEmpty() ? std::nullopt : std::optional<QString>(message));
}

void DesktopBulkExpenseScreen::showMessage(const QString& text) { MessageBar::show(this, text); }

QCoro::Task<> DesktopBulkExpenseScreen::pasteFromClipboard() {
  // A missing clipboard function and a clipboard without text end the same way, with a message and
  // the grid unchanged.
  const std::optional<QString> text = dependencies_.clipboardText ? dependencies_.clipboardText() : std::nullopt;
  if (!text || text->isEmpty()) {
    qCWarning(lcExpenseEntry) << "Bulk entry: the clipboard holds no text";
    showMessage(QStringLiteral("클립보드에 데이터가 없습니다"));
    co_return;
  }
  const BulkExpenseTable::Pasted pasted = table_->paste(*text, focusedRow_);
  // Text from which the table took no line leaves everything as it was, including an error still
  // showing. Only a paste that placed something clears the strip.
  if (pasted.lines == 0) co_return;
  setError(QString());
  showMessage(BulkExpenseTable::pastedMessage(pasted));
}

// Collects the valid rows, saves them in one job and then brings the grid in line with the
// outcome. Invalid rows are skipped without stopping the others.
QCoro::Task<> DesktopBulkExpenseScreen::saveAll() {
  // saving_ is set before the first wait, so a second press during a save ends here and cannot
  // store the same rows again.
  if (saving_) co_return;
  // Rows are checked in the year the save reads them in.
  if (dependencies_.clock) table_->setCurrentYear(dependencies_.clock().date().year());
  BulkSaveJob job;
  for (const std::shared_ptr<BulkExpenseRow>& row : table_->rows()) {
    // The job shares ownership of the row objects with the table, so a row removed from the grid
    // during the save stays alive until the job is done with it.
    if (row->isValid(table_->currentYear())) job.rows.push_back(row);
  }
  if (job.rows.empty()) {
    showMessage(QStringLiteral("저장할 유효한 데이터가 없습니다"));
    co_return;
  }
  setSaving(true);
  // An absent repository or database is reported with the same sentence as an empty category list.
  // This exit must switch the saving state off again, or saving_ would block later attempts.
  if (table_->categories().empty() || !dependencies_.expenses || !dependencies_.database) {
    qCWarning(lcExpenseEntry) << "Bulk entry: no categories to save under";
    showMessage(QStringLiteral("카테고리 목록을 불러올 수 없습니다"));
    setSaving(false);
    co_return;
  }
  QPointer<DesktopBulkExpenseScreen> self(this);
  // The job gets its own copies of the handles, the categories and the callbacks, so the save does
  // not depend on the page's members while it runs.
  job.repository = dependencies_.expenses;
  job.database = dependencies_.database;
  job.longOperations = dependencies_.longOperations;
  job.categories = table_->categories();
  job.clock = dependencies_.clock;
  // The callbacks hold the QPointer and not the bare page, since the job may report progress after
  // the page is gone.
  job.progress = [self](int saved) {
    if (self) self->setSaving(true, saved);
  };
  job.onDataChanged = dependencies_.onDataChanged;
  job.shown = [self] { return !self.isNull(); };
  const BulkSaveOutcome outcome = co_await saveBulkRows(std::move(job));
  // From here on members are used again, so a destroyed page has to end the coroutine first.
  if (!self) co_return;
  setSaving(false);
  // Stored rows leave the grid, so saving again never stores one twice; a row edited or pasted
  // over since it was stored stays, its new texts unsaved.
  table_->removeRecords(outcome.unchangedSavedRows());
  // The page closes by itself only when it holds nothing that was not saved (invalid rows too).
  int unsaved = 0;
  for (const std::shared_ptr<BulkExpenseRow>& row : table_->rows()) {
    if (!row->isEmpty()) ++unsaved;
  }
  QString text = outcome.message();
  // The note about remaining rows is added only when there are more than the failed ones. In that
  // example 5 > 1 adds it; with just the failed row left, 1 > 1 does not.
  if (unsaved > outcome.failed) text += QStringLiteral(", 저장되지 않은 %1건은 표에 남아 있습니다").arg(unsaved);
  showMessage(text);
  // The category list is read again, so the gone one is no longer offered.
  if (outcome.categoryGone > 0) {
    loadCategories();
    setError(kChosenCategoryGone(this));
  }
  // Both checks are needed: a failed row that the user cleared during the save no longer counts as
  // unsaved, yet the page should stay open to show the failure. The call comes last because
  // closing may destroy the page.
  if (unsaved == 0 && outcome.failed == 0) close_(true);
}

// Lets the user pick a file, reads it and replaces the grid's rows with what it held. A file that
// cannot be read or has no data leaves the rows as they were and explains itself in the strip.
QCoro::Task<> DesktopBulkExpenseScreen::importFromFile() {
  QPointer<DesktopBulkExpenseScreen> self(this);
  if (!dependencies_.fileDialogs) {
    qCWarning(lcFiles) << "Bulk entry: no file dialog";
    setError(QStringLiteral("파일을 읽을 수 없습니다. 올바른 XLSX 파일인지 확인해주세요."));
    co_return;
  }
  const QString filter = QStringLiteral("Excel (*.xlsx *.xls *.csv)");
  const QStringList files = co_await dependencies_.fileDialogs->pickFiles(QString(), filter, false);
  // A cancelled dialog ends here, before the busy view is shown, so nothing has to be undone.
  if (!self || files.isEmpty() || files.first().isEmpty()) co_return;
  setImporting(true);
  const QString path = files.first();
  // Copied into the coroutine, so the list given to the reader stays the same if the table's
  // categories are read again during the wait.
  const std::vector<Category> categories = table_->categories();
  const BulkFileRead read = co_await readBulkFile(path, categories);
  if (!self) co_return;
  switch (read.status) {
    case BulkFileRead::Status::unreadable:
      qCWarning(lcFiles) << "Bulk entry: the file could not be read:" << read.detail;
      setError(QStringLiteral("파일을 읽을 수 없습니다. 올바른 XLSX 파일인지 확인해주세요."));
      break;
    case BulkFileRead::Status::noData:
      qCWarning(lcFiles) << "Bulk entry: the workbook has no data sheet with rows";
      setError(QStringLiteral("유효한 데이터가 없습니다"));
      break;
    case BulkFileRead::Status::rows: {
      std::vector<BulkExpenseRow> rows = read.rows;
      // Taken before the blank rows are appended, so the message counts only imported rows: 30
      // read rows report 30, although the grid gets kRowsAfterBlock more to type in.
      const int kept = static_cast<int>(rows.size());
      rows.resize(rows.size() + BulkExpenseTable::kRowsAfterBlock);
      table_->replaceRows(std::move(rows));
      // The old focus belonged to rows that are gone; the next paste starts at the top unless
      // another row is focused first.
      focusedRow_ = 0;
      setError(QString());
      if (!read.leftOut.empty()) qCWarning(lcFiles) << "Bulk entry: rows without an amount left out:" << read.leftOut;
      showMessage(bulkImportMessage(kept, read.leftOut));
      break;
    }
  }
  // The three outcomes above leave the switch by break and meet here, so the grid comes back after
  // a failure as well.
  setImporting(false);
}

// Builds the template in memory first and asks for a path only when that worked. Each failure is
// thrown, so the single catch below logs the detail and shows the user one general sentence.
QCoro::Task<> DesktopBulkExpenseScreen::downloadTemplate() {
  QPointer<DesktopBulkExpenseScreen> self(this);
  const QString failed = QStringLiteral("템플릿 생성에 실패했습니다. 다시 시도해주세요.");
  try {
    const std::vector<Category> categories =
        dependencies_.categories ? dependencies_.categories->getCategories() : std::vector<Category>{};
    const std::optional<QByteArray> bytes = bulkTemplateWorkbook(categories);
    if (!bytes) throw AppException(QStringLiteral("the template workbook could not be encoded"));
    if (!dependencies_.fileDialogs) throw AppException(QStringLiteral("no file dialog"));
    const QString title = QStringLiteral("템플릿 파일 저장");
    const QString name = bulkTemplateFileName(dependencies_.clock());
    const QString filter = QStringLiteral("Excel (*.xlsx)");
    const std::optional<QString> path = co_await dependencies_.fileDialogs->pickSavePath(title, name, filter);
    // Cancelling the dialog is not a failure, so no message follows.
    if (!path) co_return;
    QSaveFile file(*path);
    // The order matters: QSaveFile writes to a temporary file, and only commit puts it in place of
    // the target. A failed open, a short write or a failed commit therefore leaves an existing
    // file at that path untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
      throw AppException(QStringLiteral("writing the template failed: ") + file.errorString());
    }
    // The file is written even when the page closed during the dialog, as the bytes belong to the
    // coroutine. Only the message needs the page.
    if (self) showMessage(QStringLiteral("템플릿이 저장되었습니다"));
  } catch (...) {
    qCWarning(lcFiles) << "Bulk entry: template failed:" << errorText(std::current_exception());
    if (self) showMessage(failed);
  }
}

}  // namespace brumelo

#include "moc_desktop_bulk_expense_screen.cpp"
