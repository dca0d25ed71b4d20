/*
 * Builds the page once and then lets the view model's state drive it. A click on a tile starts a
 * view model operation in the screen's current language, the reset only after two dialogs; each
 * new state comes back through the listener to render, which sets the status box, the progress and
 * the tiles and shows a message or an import result. The constructor registers the listener and
 * the destructor removes it, as the model is shared and can outlive the widget. The import
 * result's button and the code after a dialog wait check a QPointer first, because the screen can
 * be deleted meanwhile.
 */
#include "features/data_transfer/presentation/desktop_data_management_screen.h"

#include <algorithm>
#include <optional>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/async.h"
#include "core/dialog_wait.h"
#include "core/currency/currency_formatter.h"
#include "features/data_transfer/presentation/data_tile.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/app_bar.h"
#include "widgets/entry_dialog.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"
#include "widgets/progress_spinner.h"
#include "widgets/scroll_page.h"

namespace brumelo {

namespace {

using Kind = MessageBar::Kind;

// The page's column stops growing here and stays centred in a wider window.
constexpr int kDataContentMaxWidth = 700;
// Room under the last card, so the message bar at the window's foot never covers it.
constexpr int kRoomForMessageBar = 80;
// The import's progress bar holds "20,000 / 20,000" without cutting it.
constexpr int kProgressMinWidth = 160;
// The icons of the section headers and the tip, and the status spinner.
constexpr int kDataSmallIcon = 20;
// An import result lists this many failed rows and counts the rest.
constexpr qsizetype kListedRowErrors = 5;

// `role` colours the title (none: the text colour); the icon takes `iconColor`.
QWidget* sectionHeader(const QString& icon, const QString& text, const QColor& iconColor, std::optional<StyleRole> role,
                       QWidget* parent) {
  auto* header = new QWidget(parent);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(Metrics::spaceXs, Metrics::spaceL, Metrics::spaceXs, Metrics::spaceXs);
  auto* iconLabel = new QLabel(header);
  iconLabel->setPixmap(MaterialIcons::instance().pixmap(icon, iconColor, kDataSmallIcon));
  auto* label = new QLabel(text, header);
  label->setFont(AppTheme::font(Metrics::textBody, QFont::DemiBold));
  if (role) setStyleRole(label, *role);
  row->addWidget(iconLabel);
  row->addWidget(label, 1);
  return header;
}

// Stacks the tiles in one frame with a divider between neighbours: two tiles get one divider, a
// single tile none. Adding a tile to the column makes the frame its parent, whatever parent it was
// built with.
QFrame* card(QWidget* parent, const QList<QWidget*>& tiles, StyleRole role = StyleRole::card) {
  auto* frame = new QFrame(parent);
  setStyleRole(frame, role);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, Metrics::spaceXs, 0, Metrics::spaceXs);
  column->setSpacing(0);
  for (int i = 0; i < tiles.size(); ++i) {
    if (i > 0) column->addWidget(makeDivider(frame));
    column->addWidget(tiles[i]);
  }
  return frame;
}

// A wrapped line of a dialog's body, in the role given (none: the body text).
QLabel* dialogLine(EntryDialog* dialog, const QString& text, bool bold = false,
                   std::optional<StyleRole> role = std::nullopt) {
  QLabel* label = EntryDialog::plainLabel(text, dialog->card());
  if (bold) {
    // Changes the weight on a copy of the label's own font, so family and size stay as they are.
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
  }
  if (role) setStyleRole(label, *role);
  dialog->body()->addWidget(label);
  return label;
}

// Cancel, then the grave answer in red. Cancel is the default, so Enter with nothing chosen takes
// the safe answer. The flag tells, once the dialog has closed, whether the grave one was chosen.
std::shared_ptr<bool> addGraveAnswer(const QWidget* screen, EntryDialog* dialog, const QString& text,
                                     const QString& name) {
  dialog->addButton(tr3(screen, "취소", "キャンセル", "Cancel"), EntryDialog::Button::text)->setDefault(true);
  // Shared by the button's handler and the waiting coroutine, so it can be read after the dialog
  // and its button are gone. It stays false on Cancel or another way of closing.
  auto chosen = std::make_shared<bool>(false);
  dialog->addButton(text, EntryDialog::Button::danger, [chosen] { *chosen = true; })->setObjectName(name);
  return chosen;
}

}  // namespace

DesktopDataManagementScreen::DesktopDataManagementScreen(std::shared_ptr<DataManagementViewModel> viewModel,
                                                         std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), viewModel_(std::move(viewModel)) {
  setObjectName(QStringLiteral("DesktopDataManagementScreen"));
  const AppColors& colors = AppColors::of(this);
  const QColor error = AppTheme::active().colorScheme().error;

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // Read before the next statement moves onBack away; a moved-from function can't be asked whether
  // it was set.
  const AppBar::Leading leading = onBack ? AppBar::Leading::back : AppBar::Leading::none;
  auto* appBar =
      new AppBar(this, tr3(this, "데이터 관리", "データ管理", "Data Management"), leading, std::move(onBack));
  outer->addWidget(appBar);

  auto* scroll = makeScrollPage(this);
  QVBoxLayout* column =
      addCentredColumn(scroll, kDataContentMaxWidth,
                       QMargins(Metrics::spaceXxl, Metrics::spaceS, Metrics::spaceXxl, kRoomForMessageBar));
  // The widget that the column lays out; the boxes, headers and tiles below are made as its
  // children.
  QWidget* content = column->parentWidget();
  column->setSpacing(Metrics::spaceS);

  statusBox_ = new QFrame(content);
  statusBox_->setObjectName(QStringLiteral("dataStatusBox"));
  setStyleRole(statusBox_, StyleRole::statusBox);
  auto* statusRow = new QHBoxLayout(statusBox_);
  statusRow->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceL, Metrics::spaceM);
  auto* spinner = new ProgressSpinner(kDataSmallIcon, 2.5, statusBox_);
  spinner->setFixedSize(spinner->sizeHint());
  spinner->setAccessibleName(tr3(this, "진행 중", "処理中", "In progress"));
  statusLabel_ = new QLabel(statusBox_);
  statusLabel_->setObjectName(QStringLiteral("dataStatusText"));
  statusLabel_->setWordWrap(true);
  progress_ = new QProgressBar(statusBox_);
  progress_->setObjectName(QStringLiteral("dataImportProgress"));
  progress_->setAccessibleName(tr3(this, "가져온 행", "取り込んだ行", "Rows imported"));
  progress_->setTextVisible(true);
  progress_->setAlignment(Qt::AlignCenter);
  progress_->setMinimumWidth(kProgressMinWidth);
  // Shown only by a state with counts; a template or an export shows the spinner and the text
  // alone.
  progress_->hide();
  statusRow->addWidget(spinner);
  statusRow->addWidget(statusLabel_, 1);
  statusRow->addWidget(progress_);
  statusBox_->hide();
  column->addWidget(statusBox_);

  column->addWidget(sectionHeader(QStringLiteral("upload"),
                                  tr3(this, "데이터 가져오기", "データ取り込み", "Import Data"), colors.textPrimary(),
                                  std::nullopt, content));
  templateTile_ = new DataTile(QStringLiteral("description"),
                               tr3(this, "템플릿 다운로드", "テンプレートダウンロード", "Download Template"),
                               tr3(this, "엑셀 양식 받아서 데이터 입력", "Excelテンプレートを取得してデータを入力",
                                   "Get the Excel template to enter data"),
                               DataTile::Tone::plain, content);
  importTile_ = new DataTile(QStringLiteral("file_upload"),
                             tr3(this, "엑셀 파일 가져오기", "Excelファイル取り込み", "Import Excel File"),
                             tr3(this, "작성한 템플릿 파일 가져오기", "作成したテンプレートファイルを取り込み",
                                 "Import a completed template file"),
                             DataTile::Tone::plain, content);
  column->addWidget(card(content, {templateTile_, importTile_}));

  auto* tip = new QFrame(content);
  tip->setObjectName(QStringLiteral("dataTipBox"));
  setStyleRole(tip, StyleRole::tipBox);
  auto* tipColumn = new QVBoxLayout(tip);
  tipColumn->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceL, Metrics::spaceM);
  // Made without a parent; addLayout below hands it to the tip's column, which then owns it.
  auto* tipHeading = new QHBoxLayout;
  auto* bulb = new QLabel(tip);
  setStyleRole(bulb, StyleRole::tipText);
  bulb->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("lightbulb"), colors.tipText(), kDataSmallIcon));
  auto* tipTitle =
      new QLabel(tr3(this, "다른 가계부 앱에서 이전하기", "他の家計簿アプリから移行", "Migrate from another app"), tip);
  tipTitle->setFont(AppTheme::font(Metrics::textBody, QFont::DemiBold));
  tipTitle->setWordWrap(true);
  setStyleRole(tipTitle, StyleRole::tipText);
  tipHeading->addWidget(bulb);
  tipHeading->addWidget(tipTitle, 1);
  tipColumn->addLayout(tipHeading);
  auto* tipLines =
      new QLabel(tr3(this, "1. 기존 앱에서 엑셀로 내보내기\n2. 템플릿 다운로드 후 데이터 복붙\n3. 엑셀 파일 가져오기",
                     "1. 既存のアプリからExcelで書き出す\n2. テンプレートをダウンロードしてデータを貼り付け\n3. "
                     "Excelファイルをインポート",
                     "1. Export data from your old app as Excel\n2. Download the template and copy-paste data\n3. "
                     "Import the Excel file"),
                 tip);
  tipLines->setWordWrap(true);
  setStyleRole(tipLines, StyleRole::tipText);
  tipColumn->addWidget(tipLines);
  column->addWidget(tip);

  column->addWidget(sectionHeader(QStringLiteral("download"),
                                  tr3(this, "데이터 내보내기", "データ書き出し", "Export Data"), colors.textPrimary(),
                                  std::nullopt, content));
  exportTile_ = new DataTile(
      QStringLiteral("table_chart"), tr3(this, "엑셀 파일로 내보내기", "Excelファイルに書き出し", "Export to Excel"),
      tr3(this, "모든 지출 내역을 엑셀로 저장", "すべての支出履歴をExcelに保存", "Save all expenses to an Excel file"),
      DataTile::Tone::plain, content);
  column->addWidget(card(content, {exportTile_}));

  column->addWidget(sectionHeader(QStringLiteral("warning"), tr3(this, "위험 영역", "危険ゾーン", "Danger Zone"), error,
                                  StyleRole::errorLabel, content));
  resetTile_ = new DataTile(
      QStringLiteral("delete_forever"), tr3(this, "지출 데이터 초기화", "支出データの初期化", "Reset Expense Data"),
      tr3(this, "모든 지출 내역을 삭제합니다", "すべての支出履歴を削除します", "Delete all expense records"),
      DataTile::Tone::danger, content);
  // The same card builder with another role, so the tile that deletes stands apart from the rest.
  QFrame* danger = card(content, {resetTile_}, StyleRole::dangerCard);
  danger->setObjectName(QStringLiteral("dataDangerCard"));
  column->addWidget(danger);
  // Takes the height left over, so in a tall window the cards stay at the top instead of
  // spreading.
  column->addStretch();
  outer->addWidget(scroll, 1);

  // The language is read at each click, so a change of language applies from the next operation
  // on. The screen as context object ends these connections when it is destroyed.
  connect(templateTile_, &QPushButton::clicked, this, [this] { runGuarded(viewModel_->downloadTemplate(language())); });
  connect(importTile_, &QPushButton::clicked, this, [this] { runGuarded(viewModel_->importWorkbook(language())); });
  connect(exportTile_, &QPushButton::clicked, this, [this] { runGuarded(viewModel_->exportWorkbook(language())); });
  connect(resetTile_, &QPushButton::clicked, this, [this] { runGuarded(confirmReset()); });
  // The callback holds a plain `this`, so the handle is kept for the destructor to remove it.
  listener_ = viewModel_->addListener(
      [this](const DataManagementUiState&, const DataManagementUiState& next) { render(next); });
  // Shows the state the model already holds, which may be busy if the model was in use before this
  // screen.
  render(viewModel_->state());
}

// Without this a model still held elsewhere would call render on a destroyed widget.
DesktopDataManagementScreen::~DesktopDataManagementScreen() { viewModel_->removeListener(listener_); }

AppLanguage DesktopDataManagementScreen::language() const { return AppLocalizations::of(this).language(); }

// Takes the whole state each time, so it needs no knowledge of the state before. The message and
// the result are shown by the state that carries them, so rendering the same state twice would
// show them twice.
void DesktopDataManagementScreen::render(const DataManagementUiState& state) {
  statusLabel_->setText(state.status.value_or(QString()));
  statusBox_->setVisible(state.isBusy());
  if (state.progress) {
    showProgress(state.progress->saved, state.progress->total, state.progress->rows);
  } else {
    // A state without counts also clears the bar of the operation before, so old numbers don't
    // come back with the next status.
    progress_->hide();
  }
  // All four tiles wait whichever operation runs, the one that started it included; they are
  // enabled again before a final message or result appears.
  for (DataTile* tile : {templateTile_, importTile_, exportTile_, resetTile_}) tile->setEnabled(!state.isBusy());
  if (state.message) showMessage(state.message->text, state.message->kind);
  if (state.importResult) showImportResult(*state.importResult);
}

MessageBar* DesktopDataManagementScreen::messageBar() const {
  return MessageBar::current(const_cast<DesktopDataManagementScreen*>(this));
}

void DesktopDataManagementScreen::showProgress(int saved, int total, ProgressRows rows) {
  const QLocale locale(AppLocalizations::of(this).languageCode());
  // One bar serves imports and resets, so the name a screen reader speaks follows the kind of
  // rows.
  progress_->setAccessibleName(rows == ProgressRows::deleted ? tr3(this, "삭제한 행", "削除した行", "Rows deleted")
                                                             : tr3(this, "가져온 행", "取り込んだ行", "Rows imported"));
  // QProgressBar turns a range of 0 to 0 into an endless busy animation; with total 0 the maximum
  // becomes 1 and the bar stays empty.
  progress_->setRange(0, std::max(total, 1));
  progress_->setValue(saved);
  // Replaces the default percentage with the counts: in English 1,500 of 20,000 rows read "1,500 /
  // 20,000". The casts to unsigned need counts that are not negative.
  progress_->setFormat(formatGroupedDigits(static_cast<quint64>(saved), locale) + QStringLiteral(" / ") +
                       formatGroupedDigits(static_cast<quint64>(total), locale));
  progress_->setAccessibleDescription(progress_->format());
  progress_->show();
}

void DesktopDataManagementScreen::showMessage(const QString& text, DataMessageKind kind) {
  // Each kind maps to one kind of the message bar and returns; there is no default, so a compiler
  // with switch warnings points out a kind added later.
  switch (kind) {
    case DataMessageKind::info:
      MessageBar::show(this, text, Kind::plain);
      return;
    case DataMessageKind::error:
      MessageBar::show(this, text, Kind::failure);
      return;
    case DataMessageKind::success:
      MessageBar::show(this, text, Kind::success);
      return;
  }
}

void DesktopDataManagementScreen::showImportResult(const ImportResult& result) {
  auto* dialog = new EntryDialog(this, EntryDialog::Outside::ignored);
  dialog->setObjectName(QStringLiteral("importResultDialog"));
  if (result.success) {
    dialog->setTitle(tr3(this, "가져오기 완료", "取り込み完了", "Import complete"), QStringLiteral("check_circle"),
                     AppColors::of(this).success());
  } else {
    dialog->setTitle(tr3(this, "가져오기 실패", "取り込み失敗", "Import failed"), QStringLiteral("error"),
                     AppTheme::active().colorScheme().error);
  }
  dialogLine(dialog, result.summary());
  // Row errors are listed under a failed and a successful import alike, since some rows can fail
  // while the others are stored.
  if (!result.rowErrors.isEmpty()) {
    dialogLine(dialog, tr3(this, "오류:", "エラー:", "Error:"), true);
    // With 8 failed rows the loop lists 5 and the line after it reads "... and 3 more"; with 5 or
    // fewer that last line is left out.
    for (qsizetype i = 0; i < std::min(kListedRowErrors, result.rowErrors.size()); ++i) {
      dialogLine(dialog, QStringLiteral("• ") + result.rowErrors[i], false, StyleRole::captionText);
    }
    if (result.rowErrors.size() > kListedRowErrors) {
      const QString n = QString::number(result.rowErrors.size() - kListedRowErrors);
      dialogLine(dialog, tr3(this, "... 외 " + n + "건", "... 他 " + n + "件", "... and " + n + " more"), false,
                 StyleRole::captionText);
    }
  }
  // The answer is only the acknowledgement: confirming runs at once, Esc closes without it.
  const bool succeeded = result.success;
  // The handler runs later, when `result` and even the screen may be gone: it works with the
  // copied flag and a pointer that turns null with the screen.
  QPointer<DesktopDataManagementScreen> self(this);
  dialog->addButton(tr3(this, "확인", "確認", "Confirm"), EntryDialog::Button::filled, [self, succeeded] {
    if (self) self->viewModel_->importResultConfirmed(succeeded);
  });
  dialog->open();
}

// Asks twice and starts the reset only if both dialogs were answered with the red button. The
// model isn't busy while they are open, so the busy test inside resetData covers an operation
// started meanwhile.
QCoro::Task<> DesktopDataManagementScreen::confirmReset() {
  if (viewModel_->state().isBusy()) co_return;
  const QColor error = AppTheme::active().colorScheme().error;
  // Turns null when the screen is deleted; after each wait it is tested before a member is
  // touched.
  QPointer<DesktopDataManagementScreen> self(this);

  auto* first = new EntryDialog(this, EntryDialog::Outside::closes);
  first->setObjectName(QStringLiteral("resetFirstDialog"));
  first->setTitle(tr3(this, "지출 데이터 초기화", "支出データの初期化", "Reset Expense Data"),
                  QStringLiteral("warning"), error);
  dialogLine(first,
             tr3(this, "모든 지출 내역이 삭제됩니다.", "すべての支出履歴が削除されます。",
                 "All expense records will be deleted."),
             true);
  dialogLine(first, QStringLiteral("• ") + tr3(this, "지출 기록", "支出記録", "Expense records"));
  dialogLine(first, QStringLiteral("• ") + tr3(this, "무지출 기록", "無支出記録", "No-spend records"));
  dialogLine(first, QStringLiteral("• ") + tr3(this, "월별 히스토리", "月別履歴", "Monthly history"));
  dialogLine(first,
             QStringLiteral("⚠️ ") + tr3(this, "이 작업은 되돌릴 수 없습니다!", "この操作は元に戻せません！",
                                             "This action cannot be undone!"),
             true, StyleRole::errorLabel);
  // Asked once, while the dialog is being built; a session that starts later adds no note.
  if (viewModel_->syncsWithPhone()) {
    // The reset stays on this PC: the next sync brings the phone's records back.
    dialogLine(first, tr3(this,
                          "이 PC는 모바일과 동기화 중입니다. 휴대폰의 지출 기록은 삭제되지 않으며, 다음 동기화 때 "
                          "이 PC로 다시 돌아옵니다.",
                          "このPCはモバイルと同期中です。スマートフォンの支出記録は削除されず、次の同期でこのPCに"
                          "戻ります。",
                          "This PC syncs with your phone. The records on the phone are not deleted and come back "
                          "to this PC at the next sync."))
        ->setObjectName(QStringLiteral("resetSyncNote"));
  }
  const std::shared_ptr<bool> proceed =
      addGraveAnswer(this, first, tr3(this, "계속", "続ける", "Continue"), QStringLiteral("resetContinue"));
  co_await openAndWait(first);
  // `proceed` lives in this frame, so it can be read though the dialog is closed. Cancel, Esc or a
  // deleted screen ends here, before anything is removed.
  if (!self || !*proceed) co_return;

  auto* second = new EntryDialog(this, EntryDialog::Outside::closes);
  second->setObjectName(QStringLiteral("resetSecondDialog"));
  second->setTitle(tr3(this, "정말 삭제하시겠습니까?", "本当に削除しますか？", "Are you sure?"));
  dialogLine(second, tr3(this, "마지막 확인입니다.\n삭제된 데이터는 복구할 수 없습니다.",
                         "最終確認です。\n削除したデータは元に戻せません。",
                         "Final confirmation.\nDeleted data cannot be recovered."));
  // A flag of its own, so the first dialog's answer can't count for the second.
  const std::shared_ptr<bool> remove =
      addGraveAnswer(this, second, tr3(this, "삭제", "削除", "Delete"), QStringLiteral("resetDelete"));
  co_await openAndWait(second);
  if (!self || !*remove) co_return;
  // Started as a task of its own, so this frame can end; from here on render shows the progress
  // and the outcome.
  runGuarded(viewModel_->resetData(language()));
}

}  // namespace brumelo

#include "moc_desktop_data_management_screen.cpp"
