#pragma once
// The rail's sync button. It follows the sync state: while a pull runs it is disabled and shows a
// small spinning indicator in place of its icon ("동기화 중..."); otherwise a press starts a pull.
// Extended, an outlined button of at least 160 by 38 labelled "동기화"; compact, an icon button
// with that tooltip. A pull that fails is told as a sentence in a failure message bar, which the
// button also keeps as its description until the next pull; the button stays ready to try again.
// While this month's fixed payments wait for a sync (fixed_expense_wait_provider.h), its icon
// carries a dot and its tooltip and description say what waits.
#include <QPushButton>

class QVariantAnimation;

namespace brumelo {

class ProviderContainer;

class SyncButton : public QPushButton {
  Q_OBJECT
 public:
  explicit SyncButton(ProviderContainer& container, QWidget* parent = nullptr);

  void setExtended(bool extended);
  bool isSyncing() const { return syncing_; }
  bool showsWaiting() const { return waiting_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void showState(bool syncing);
  void showFailure(const QString& sentence);
  void updateLook();

  ProviderContainer& container_;
  QVariantAnimation* spinner_;
  bool extended_ = true;
  bool syncing_ = false;
  bool waiting_ = false;
  QString failure_;
};

}  // namespace brumelo
