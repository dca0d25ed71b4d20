#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/platform/platform_interfaces.h"
#include "core/platform/platform_services.h"
#include "core/platform/qt_platform_services.h"
#include "support/event_loop.h"

namespace brumelo {
namespace {

using Picked = std::optional<std::optional<QString>>;

QCoro::Task<> pickSaveInto(FileDialogService* dialogs, Picked* picked) {
  *picked = co_await dialogs->pickSavePath(QStringLiteral("Save"), QStringLiteral("a.xlsx"),
                                           QStringLiteral("Excel (*.xlsx)"));
}

TEST(QtFileDialogServiceTest, ThePickEndsWhenTheDialogIsCancelledOrAccepted) {
  QWidget window;
  PlatformServices services;
  registerQtPlatformServices(services, &window);
  const auto dialogs = services.get<FileDialogService>();
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath(QStringLiteral("out.xlsx"));
  for (const bool accept : {false, true}) {
    Picked picked;
    QCoro::Task<> pick = pickSaveInto(dialogs.get(), &picked);
    QFileDialog* dialog = window.findChild<QFileDialog*>();
    ASSERT_TRUE(dialog);
    if (accept) {
      dialog->selectFile(path);
      static_cast<QDialog*>(dialog)->accept();  // the file dialog's own check of the name runs
    } else {
      dialog->reject();
    }
    ASSERT_TRUE(test::runUntil([&] { return picked.has_value(); })) << "accept " << accept;
    EXPECT_EQ(*picked, accept ? std::optional<QString>(path) : std::nullopt);
    ASSERT_TRUE(test::runUntil([&] { return window.findChild<QFileDialog*>() == nullptr; }));  // not left behind
  }
}

}  // namespace
}  // namespace brumelo
