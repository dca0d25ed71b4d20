#pragma once
// The page of /settings/data: download the import template, import a filled workbook, export all
// expenses, and reset the expense data. One operation runs at a time: the tiles are disabled
// while the status box shows.
#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "widgets/message_bar.h"

class QDialog;
class QLabel;
class QFrame;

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
  // The message shown on the window, or null.
  MessageBar* messageBar() const;
  DataTile* templateTile() const { return templateTile_; }
  DataTile* importTile() const { return importTile_; }
  DataTile* exportTile() const { return exportTile_; }
  DataTile* resetTile() const { return resetTile_; }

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
  void showMessage(const QString& text, MessageBar::Kind kind);
  QStringList categoryNames();

  ProviderContainer& container_;
  bool busy_ = false;
  QString statusMessage_;
  QFrame* statusBox_;
  QLabel* statusLabel_;
  DataTile* templateTile_;
  DataTile* importTile_;
  DataTile* exportTile_;
  DataTile* resetTile_;
};

}  // namespace brumelo
