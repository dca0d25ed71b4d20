#pragma once
// Tells the user that the AI analysis server is briefly unstable and asks whether to retry or go
// on without the analysis. Only its two buttons close it: a click beside the card and Esc do not.
#include <QCoroTask>

#include "widgets/entry_dialog.h"

namespace brumelo {

class AiServerBusyDialog : public EntryDialog {
  Q_OBJECT

 public:
  explicit AiServerBusyDialog(QWidget* context);

  // Opens the dialog over `context`'s window and answers true for "Retry", false for "Proceed
  // anyway" (also when the window goes away first).
  static QCoro::Task<bool> show(QWidget* context);

  bool retry() const { return retry_; }

  // Nothing closes the dialog but its buttons.
  void reject() override {}

 private:
  bool retry_ = false;
};

}  // namespace brumelo
