#pragma once
#include <QCoroTask>
#include <optional>

#include "core/platform/platform_interfaces.h"
#include "support/ledger_fixture.h"

namespace brumelo::test {

// Answers the dialogs as told; a closed gate holds the save dialog open until released.
class FakeFileDialogs : public FileDialogService {
 public:
  QCoro::Task<QStringList> pickFiles(QString, QString filter, bool) override {
    filters << filter;
    QStringList answer = pickedFiles;  // returned by copy: the task moves what it is given
    co_return answer;
  }
  QCoro::Task<std::optional<QString>> pickSavePath(QString title, QString suggestedName, QString) override {
    saveTitles << title;
    suggestedNames << suggestedName;
    co_await gate.pass();
    std::optional<QString> answer = savePath;
    co_return answer;
  }
  QStringList pickedFiles;
  std::optional<QString> savePath;
  QStringList filters, saveTitles, suggestedNames;
  PushGate gate;
};

}  // namespace brumelo::test
