#pragma once
// The page of /settings/data: download the import template, import a filled workbook, export all
// expenses, and reset the expense data. One operation runs at a time: the tiles are disabled
// while the status box shows.
#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "widgets/message_bar.h"
#include "features/data_transfer/presentation/data_management_view_model.h"

class QLabel;
class QFrame;
class QProgressBar;

namespace brumelo {

class DataTile;

class DesktopDataManagementScreen : public QWidget {
  Q_OBJECT
 public:
  // `onBack` closes the screen (the app bar's back button shows only with one).
  explicit DesktopDataManagementScreen(std::shared_ptr<DataManagementViewModel> viewModel,
                                       std::function<void()> onBack = {}, QWidget* parent = nullptr);
  ~DesktopDataManagementScreen() override;

  bool isBusy() const { return viewModel_->state().isBusy(); }
  QString statusMessage() const { return viewModel_->state().status.value_or(QString()); }
  // The message shown on the window, or null.
  MessageBar* messageBar() const;
  QProgressBar* importProgress() const { return progress_; }
  // Rows done of rows to do, shown beside the status while an import writes or a reset deletes
  // ("1,200 / 20,000"), named after what the rows are.
  void showProgress(int saved, int total, ProgressRows rows = ProgressRows::imported);
  DataTile* templateTile() const { return templateTile_; }
  DataTile* importTile() const { return importTile_; }
  DataTile* exportTile() const { return exportTile_; }
  DataTile* resetTile() const { return resetTile_; }

 private:
  AppLanguage language() const;
  void render(const DataManagementUiState& state);
  // Asks twice before the expense data goes; the second yes resets.
  QCoro::Task<> confirmReset();
  void showImportResult(const ImportResult& result);
  void showMessage(const QString& text, DataMessageKind kind);

  std::shared_ptr<DataManagementViewModel> viewModel_;
  int listener_ = 0;
  QFrame* statusBox_;
  QLabel* statusLabel_;
  QProgressBar* progress_;
  DataTile* templateTile_;
  DataTile* importTile_;
  DataTile* exportTile_;
  DataTile* resetTile_;
};

}  // namespace brumelo
