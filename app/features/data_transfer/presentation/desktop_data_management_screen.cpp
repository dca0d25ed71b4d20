#include "features/data_transfer/presentation/desktop_data_management_screen.h"

#include <QDialog>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/async.h"
#include "core/currency/currency_formatter.h"
#include "features/data_transfer/presentation/data_tile.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "widgets/app_bar.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"
#include "widgets/progress_spinner.h"
#include "widgets/scroll_page.h"

namespace brumelo {

namespace {

using Kind = MessageBar::Kind;

constexpr int kMaxContentWidth = 700;

QWidget* sectionHeader(const QString& icon, const QString& text, const QColor& color, QWidget* parent) {
  auto* header = new QWidget(parent);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(4, 16, 4, 4);
  auto* iconLabel = new QLabel(header);
  iconLabel->setPixmap(MaterialIcons::instance().pixmap(icon, color, 20));
  auto* label = new QLabel(text, header);
  label->setFont(AppTheme::font(14, QFont::DemiBold));
  label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
  row->addWidget(iconLabel);
  row->addWidget(label, 1);
  return header;
}

QFrame* card(QWidget* parent, const QList<QWidget*>& tiles) {
  auto* frame = new QFrame(parent);
  setStyleRole(frame, StyleRole::card);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(0);
  for (int i = 0; i < tiles.size(); ++i) {
    if (i > 0) column->addWidget(makeDivider(frame));
    column->addWidget(tiles[i]);
  }
  return frame;
}

// A dialog over the screen with a title row (an optional icon), content and buttons.
QDialog* makeDialog(QWidget* parent, const QString& icon, const QColor& iconColor, const QString& title) {
  auto* dialog = new QDialog(parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title);
  dialog->setObjectName(QStringLiteral("dataDialog"));
  dialog->setMinimumWidth(360);
  // A card with its own edge: without window decorations the dialog would blend into the page
  // below it, which has nearly the same colour.
  const AppColors& colors = AppColors::of(parent);
  dialog->setStyleSheet(QStringLiteral("QDialog { background: %1; border: 1px solid %2; }")
                            .arg(colors.cardBackground().name(), colors.border().name()));
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 20, 24, 16);
  column->setSpacing(12);
  auto* titleRow = new QHBoxLayout;
  if (!icon.isEmpty()) {
    auto* iconLabel = new QLabel(dialog);
    iconLabel->setPixmap(MaterialIcons::instance().pixmap(icon, iconColor, 24));
    titleRow->addWidget(iconLabel);
  }
  auto* titleLabel = new QLabel(title, dialog);
  titleLabel->setObjectName(QStringLiteral("dataDialogTitle"));
  titleLabel->setFont(AppTheme::font(17, QFont::DemiBold));
  titleRow->addWidget(titleLabel, 1);
  column->addLayout(titleRow);
  return dialog;
}

QLabel* dialogText(QDialog* dialog, const QString& text, bool bold = false, const QColor& color = {}, int size = 14) {
  auto* label = new QLabel(text, dialog);
  label->setWordWrap(true);
  label->setFont(AppTheme::font(size, bold ? QFont::DemiBold : QFont::Normal));
  if (color.isValid()) label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
  static_cast<QVBoxLayout*>(dialog->layout())->addWidget(label);
  return label;
}

// The dialog's button row, buttons in the order added, right-aligned.
QHBoxLayout* dialogButtonRow(QDialog* dialog) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  static_cast<QVBoxLayout*>(dialog->layout())->addLayout(row);
  return row;
}

enum class DialogButton { quiet, danger };

QPushButton* dialogButton(QDialog* dialog, QHBoxLayout* row, const QString& text,
                          DialogButton kind = DialogButton::quiet) {
  auto* button = new QPushButton(text, dialog);
  row->addWidget(button);
  setStyleRole(button, kind == DialogButton::danger ? StyleRole::dangerButton : StyleRole::textButton);
  return button;
}

// Opens the dialog at the size its wrapped lines need at the width it will have, and keeps it
// there: the window is mapped once at its final size instead of being grown after it shows.
void openSizedDialog(QDialog* dialog) {
  dialog->ensurePolished();
  dialog->layout()->activate();
  const int width = std::clamp(dialog->sizeHint().width(), dialog->minimumWidth(), 520);
  const int height = dialog->hasHeightForWidth() ? dialog->heightForWidth(width) : dialog->sizeHint().height();
  dialog->setFixedSize(width, std::max(height, dialog->minimumSizeHint().height()));
  dialog->open();
}

}  // namespace

DesktopDataManagementScreen::DesktopDataManagementScreen(std::shared_ptr<DataManagementViewModel> viewModel,
                                                         std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), viewModel_(std::move(viewModel)) {
  setObjectName(QStringLiteral("DesktopDataManagementScreen"));
  const AppColors& colors = AppColors::of(this);
  const QColor error = AppTheme::active().colorScheme().error;
  const QColor primary = AppTheme::active().colorScheme().primary;

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  const AppBar::Leading leading = onBack ? AppBar::Leading::back : AppBar::Leading::none;
  auto* appBar =
      new AppBar(this, tr3(this, "데이터 관리", "データ管理", "Data Management"), leading, std::move(onBack));
  if (QPushButton* back = appBar->leadingButton()) back->setShortcut(QKeySequence(Qt::Key_Escape));
  outer->addWidget(appBar);

  auto* scroll = makeScrollPage(this);
  auto* page = new QWidget(scroll);
  auto* centring = new QHBoxLayout(page);
  centring->setContentsMargins(24, 8, 24, 80);
  auto* content = new QWidget(page);
  content->setMaximumWidth(kMaxContentWidth);
  centring->addStretch();
  centring->addWidget(content, 100);
  centring->addStretch();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  statusBox_ = new QFrame(content);
  statusBox_->setObjectName(QStringLiteral("dataStatusBox"));
  statusBox_->setStyleSheet(QStringLiteral("QFrame#dataStatusBox { background: %1; border-radius: 12px; }")
                                .arg(QColor(primary.red(), primary.green(), primary.blue(), 30).name(QColor::HexArgb)));
  auto* statusRow = new QHBoxLayout(statusBox_);
  statusRow->setContentsMargins(16, 12, 16, 12);
  auto* spinner = new ProgressSpinner(20, 2.5, statusBox_);
  spinner->setFixedSize(spinner->sizeHint());
  spinner->setAccessibleName(tr3(this, "진행 중", "処理中", "In progress"));
  statusLabel_ = new QLabel(statusBox_);
  statusLabel_->setObjectName(QStringLiteral("dataStatusText"));
  progress_ = new QProgressBar(statusBox_);
  progress_->setObjectName(QStringLiteral("dataImportProgress"));
  progress_->setAccessibleName(tr3(this, "가져온 행", "取り込んだ行", "Rows imported"));
  progress_->setTextVisible(true);
  progress_->setAlignment(Qt::AlignCenter);
  progress_->setMinimumWidth(160);
  progress_->hide();
  statusRow->addWidget(spinner);
  statusRow->addWidget(statusLabel_, 1);
  statusRow->addWidget(progress_);
  statusBox_->hide();
  column->addWidget(statusBox_);

  column->addWidget(sectionHeader(QStringLiteral("upload"),
                                  tr3(this, "데이터 가져오기", "データ取り込み", "Import Data"), colors.textPrimary(),
                                  content));
  templateTile_ = new DataTile(QStringLiteral("description"),
                               tr3(this, "템플릿 다운로드", "テンプレートダウンロード", "Download Template"),
                               tr3(this, "엑셀 양식 받아서 데이터 입력", "Excelテンプレートを取得してデータを入力",
                                   "Get the Excel template to enter data"),
                               QColor(), content);
  importTile_ = new DataTile(QStringLiteral("file_upload"),
                             tr3(this, "엑셀 파일 가져오기", "Excelファイル取り込み", "Import Excel File"),
                             tr3(this, "작성한 템플릿 파일 가져오기", "作成したテンプレートファイルを取り込み",
                                 "Import a completed template file"),
                             QColor(), content);
  column->addWidget(card(content, {templateTile_, importTile_}));

  auto* tip = new QFrame(content);
  tip->setObjectName(QStringLiteral("dataTipBox"));
  const bool dark = colors.brightness() == Brightness::dark;
  tip->setStyleSheet(QStringLiteral("QFrame#dataTipBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                         .arg(dark ? QStringLiteral("#3D2E0A") : QStringLiteral("#FFF8E1"),
                              dark ? QStringLiteral("#8A6A12") : QStringLiteral("#FFE082")));
  const QColor amberText = dark ? QColor(0xFFD54F) : QColor(0x8D6E00);
  auto* tipColumn = new QVBoxLayout(tip);
  tipColumn->setContentsMargins(16, 12, 16, 12);
  auto* tipHeading = new QHBoxLayout;
  auto* bulb = new QLabel(tip);
  bulb->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("lightbulb"), amberText, 20));
  auto* tipTitle =
      new QLabel(tr3(this, "다른 가계부 앱에서 이전하기", "他の家計簿アプリから移行", "Migrate from another app"), tip);
  tipTitle->setFont(AppTheme::font(14, QFont::DemiBold));
  tipTitle->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(amberText.name()));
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
  tipLines->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(amberText.name()));
  for (QLabel* l : {bulb, tipTitle})
    l->setStyleSheet(l->styleSheet() + QStringLiteral("background: transparent; border: none;"));
  tipColumn->addWidget(tipLines);
  column->addWidget(tip);

  column->addWidget(sectionHeader(QStringLiteral("download"),
                                  tr3(this, "데이터 내보내기", "データ書き出し", "Export Data"), colors.textPrimary(),
                                  content));
  exportTile_ = new DataTile(
      QStringLiteral("table_chart"), tr3(this, "엑셀 파일로 내보내기", "Excelファイルに書き出し", "Export to Excel"),
      tr3(this, "모든 지출 내역을 엑셀로 저장", "すべての支出履歴をExcelに保存", "Save all expenses to an Excel file"),
      QColor(), content);
  column->addWidget(card(content, {exportTile_}));

  column->addWidget(
      sectionHeader(QStringLiteral("warning"), tr3(this, "위험 영역", "危険ゾーン", "Danger Zone"), error, content));
  resetTile_ = new DataTile(
      QStringLiteral("delete_forever"), tr3(this, "지출 데이터 초기화", "支出データの初期化", "Reset Expense Data"),
      tr3(this, "모든 지출 내역을 삭제합니다", "すべての支出履歴を削除します", "Delete all expense records"), error,
      content);
  QFrame* danger = card(content, {resetTile_});
  danger->setObjectName(QStringLiteral("dataDangerCard"));
  danger->setStyleSheet(QStringLiteral("QFrame#dataDangerCard { background: %1; border: 1px solid %2; }")
                            .arg(QColor(error.red(), error.green(), error.blue(), 20).name(QColor::HexArgb),
                                 QColor(error.red(), error.green(), error.blue(), 90).name(QColor::HexArgb)));
  column->addWidget(danger);
  column->addStretch();
  scroll->setWidget(page);
  outer->addWidget(scroll, 1);

  connect(templateTile_, &QPushButton::clicked, this, [this] { runGuarded(viewModel_->downloadTemplate(language())); });
  connect(importTile_, &QPushButton::clicked, this, [this] { runGuarded(viewModel_->importWorkbook(language())); });
  connect(exportTile_, &QPushButton::clicked, this, [this] { runGuarded(viewModel_->exportWorkbook(language())); });
  connect(resetTile_, &QPushButton::clicked, this, &DesktopDataManagementScreen::confirmReset);
  listener_ = viewModel_->addListener(
      [this](const DataManagementUiState&, const DataManagementUiState& next) { render(next); });
  render(viewModel_->state());
}

DesktopDataManagementScreen::~DesktopDataManagementScreen() { viewModel_->removeListener(listener_); }

AppLanguage DesktopDataManagementScreen::language() const { return AppLocalizations::of(this).language(); }

void DesktopDataManagementScreen::render(const DataManagementUiState& state) {
  statusLabel_->setText(state.status.value_or(QString()));
  statusBox_->setVisible(state.isBusy());
  if (state.progress) {
    showProgress(state.progress->saved, state.progress->total, state.progress->rows);
  } else {
    progress_->hide();
  }
  for (DataTile* tile : {templateTile_, importTile_, exportTile_, resetTile_}) tile->setEnabled(!state.isBusy());
  if (state.message) showMessage(state.message->text, state.message->kind);
  if (state.importResult) showImportResult(*state.importResult);
}

MessageBar* DesktopDataManagementScreen::messageBar() const {
  return MessageBar::current(const_cast<DesktopDataManagementScreen*>(this));
}

void DesktopDataManagementScreen::showProgress(int saved, int total, ProgressRows rows) {
  const QLocale locale(AppLocalizations::of(this).languageCode());
  progress_->setAccessibleName(rows == ProgressRows::deleted ? tr3(this, "삭제한 행", "削除した行", "Rows deleted")
                                                             : tr3(this, "가져온 행", "取り込んだ行", "Rows imported"));
  progress_->setRange(0, std::max(total, 1));
  progress_->setValue(saved);
  progress_->setFormat(formatGroupedDigits(static_cast<quint64>(saved), locale) + QStringLiteral(" / ") +
                       formatGroupedDigits(static_cast<quint64>(total), locale));
  progress_->setAccessibleDescription(progress_->format());
  progress_->show();
}

void DesktopDataManagementScreen::showMessage(const QString& text, DataMessageKind kind) {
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
  const QColor error = AppTheme::active().colorScheme().error;
  QDialog* dialog = result.success ? makeDialog(this, QStringLiteral("check_circle"), QColor(0x22C55E),
                                                tr3(this, "가져오기 완료", "取り込み完了", "Import complete"))
                                   : makeDialog(this, QStringLiteral("error"), error,
                                                tr3(this, "가져오기 실패", "取り込み失敗", "Import failed"));
  dialog->setObjectName(QStringLiteral("importResultDialog"));
  dialogText(dialog, result.summary());
  if (!result.rowErrors.isEmpty()) {
    dialogText(dialog, tr3(this, "오류:", "エラー:", "Error:"), true);
    for (qsizetype i = 0; i < std::min<qsizetype>(5, result.rowErrors.size()); ++i) {
      dialogText(dialog, QStringLiteral("• ") + result.rowErrors[i], false, {}, 12);
    }
    if (result.rowErrors.size() > 5) {
      const QString n = QString::number(result.rowErrors.size() - 5);
      dialogText(dialog, tr3(this, "... 외 " + n + "건", "... 他 " + n + "件", "... and " + n + " more"), false, {},
                 12);
    }
  }
  QPushButton* confirm = dialogButton(dialog, dialogButtonRow(dialog), tr3(this, "확인", "確認", "Confirm"));
  confirm->setDefault(true);
  const bool succeeded = result.success;
  QPointer<DesktopDataManagementScreen> self(this);
  connect(confirm, &QPushButton::clicked, dialog, [dialog, succeeded, self] {
    dialog->accept();
    if (self) self->viewModel_->importResultConfirmed(succeeded);
  });
  openSizedDialog(dialog);
}

void DesktopDataManagementScreen::confirmReset() {
  if (viewModel_->state().isBusy()) return;
  const QColor error = AppTheme::active().colorScheme().error;
  QDialog* dialog = makeDialog(this, QStringLiteral("warning"), error,
                               tr3(this, "지출 데이터 초기화", "支出データの初期化", "Reset Expense Data"));
  dialog->setObjectName(QStringLiteral("resetFirstDialog"));
  dialogText(dialog,
             tr3(this, "모든 지출 내역이 삭제됩니다.", "すべての支出履歴が削除されます。",
                 "All expense records will be deleted."),
             true);
  dialogText(dialog, QStringLiteral("• ") + tr3(this, "지출 기록", "支出記録", "Expense records"));
  dialogText(dialog, QStringLiteral("• ") + tr3(this, "무지출 기록", "無支出記録", "No-spend records"));
  dialogText(dialog, QStringLiteral("• ") + tr3(this, "월별 히스토리", "月別履歴", "Monthly history"));
  dialogText(dialog,
             QStringLiteral("⚠️ ") + tr3(this, "이 작업은 되돌릴 수 없습니다!", "この操作は元に戻せません！",
                                             "This action cannot be undone!"),
             true, error);
  QHBoxLayout* buttons = dialogButtonRow(dialog);
  QPushButton* cancel = dialogButton(dialog, buttons, tr3(this, "취소", "キャンセル", "Cancel"));
  QPushButton* next = dialogButton(dialog, buttons, tr3(this, "계속", "続ける", "Continue"), DialogButton::danger);
  next->setObjectName(QStringLiteral("resetContinue"));
  cancel->setDefault(true);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(next, &QPushButton::clicked, this, [this, dialog] {
    dialog->accept();
    confirmResetAgain();
  });
  openSizedDialog(dialog);
}

void DesktopDataManagementScreen::confirmResetAgain() {
  QDialog* dialog = makeDialog(this, QString(), QColor(),
                               tr3(this, "정말 삭제하시겠습니까?", "本当に削除しますか？", "Are you sure?"));
  dialog->setObjectName(QStringLiteral("resetSecondDialog"));
  dialogText(dialog, tr3(this, "마지막 확인입니다.\n삭제된 데이터는 복구할 수 없습니다.",
                         "最終確認です。\n削除したデータは元に戻せません。",
                         "Final confirmation.\nDeleted data cannot be recovered."));
  QHBoxLayout* buttons = dialogButtonRow(dialog);
  QPushButton* cancel = dialogButton(dialog, buttons, tr3(this, "취소", "キャンセル", "Cancel"));
  QPushButton* remove = dialogButton(dialog, buttons, tr3(this, "삭제", "削除", "Delete"), DialogButton::danger);
  remove->setObjectName(QStringLiteral("resetDelete"));
  cancel->setDefault(true);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(remove, &QPushButton::clicked, this, [this, dialog] {
    dialog->accept();
    runGuarded(viewModel_->resetData(language()));
  });
  openSizedDialog(dialog);
}

}  // namespace brumelo
