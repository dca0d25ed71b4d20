#pragma once
// The page of /settings/data: download the import template, import a filled workbook, export all
// expenses, and reset the expense data. One operation runs at a time: the tiles are disabled
// while the status box shows.
#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "features/data_transfer/presentation/data_management_message_bar.h"

class QDialog;
class QLabel;
class QFrame;
class QProgressBar;

namespace brumelo {

class DataTile;
class ProviderContainer;
struct ImportResult;

class DesktopDataManagementScreen : public QWidget {
  Q_OBJECT
 public:
  // `onBack` closes the screen (the app bar's back button shows only with one).
  explicit DesktopDataManagementScreen(ProviderContainer& container, std::function<void()> onBack = {},
                                       QWidget* parent = nullptr);

  bool isBusy() const { return busy_; }
  QString statusMessage() const { return statusMessage_; }
  DataManagementMessageBar* messageBar() const { return messageBar_; }
  QProgressBar* importProgress() const { return progress_; }
  // Rows saved of rows to save, shown beside the status while an import writes ("1,200 / 20,000").
  void showProgress(int saved, int total);
  DataTile* templateTile() const { return templateTile_; }
  DataTile* importTile() const { return importTile_; }
  DataTile* exportTile() const { return exportTile_; }
  DataTile* resetTile() const { return resetTile_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QCoro::Task<> downloadTemplate();
  QCoro::Task<> importWorkbook();
  QCoro::Task<> exportWorkbook();
  void confirmReset();
  void confirmResetAgain();
  void resetData();
  void showImportResult(const ImportResult& result);
  void refreshAllData();
  void setStatus(const QString& text);
  void clearStatus();
  void placeMessageBar();
  void showMessage(const QString& text, DataManagementMessageBar::Kind kind);
  QStringList categoryNames();

  ProviderContainer& container_;
  bool busy_ = false;
  QString statusMessage_;
  QFrame* statusBox_;
  QLabel* statusLabel_;
  QProgressBar* progress_;
  DataTile* templateTile_;
  DataTile* importTile_;
  DataTile* exportTile_;
  DataTile* resetTile_;
  DataManagementMessageBar* messageBar_;
};

}  // namespace brumelo
