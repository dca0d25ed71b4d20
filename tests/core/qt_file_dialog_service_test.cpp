/*
 * Drives the real file dialogs that the Qt platform services open under a test window. Each pick
 * runs as a coroutine that stores its answer in an optional owned by the test; the test finds the
 * dialog among the window's children, ends it, and turns the event loop until the optional is
 * filled. The cases cover cancelling and accepting, a window destroyed under its open dialog, and
 * the folder in which a dialog starts.
 */
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/platform/platform_interfaces.h"
#include "core/platform/platform_services.h"
#include "core/platform/qt_platform_services.h"
#include "core/preference_store.h"
#include "support/event_loop.h"
#include "support/scoped_env.h"

namespace brumelo {
namespace {

using Picked = std::optional<std::optional<QString>>;

// The outer optional tells whether the pick has ended, the inner one whether a path was chosen, so
// a cancelled pick is a filled outer optional with nothing inside. The target must outlive the
// coroutine, which writes to it after the dialog ends.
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
    // A QCoro task starts running when it is called, so the dialog is already open here, before
    // any turn of the event loop.
    QFileDialog* dialog = window.findChild<QFileDialog*>();
    ASSERT_TRUE(dialog);
    if (accept) {
      dialog->selectFile(path);
      // QFileDialog makes accept protected, while QDialog has it public; the call is virtual, so
      // the override still runs.
      static_cast<QDialog*>(dialog)->accept();  // the file dialog's own check of the name runs
    } else {
      dialog->reject();
    }
    ASSERT_TRUE(test::runUntil([&] { return picked.has_value(); })) << "accept " << accept;
    EXPECT_EQ(*picked, accept ? std::optional<QString>(path) : std::nullopt);
    // Also needed by the next round, whose findChild could otherwise return the old dialog.
    ASSERT_TRUE(test::runUntil([&] { return window.findChild<QFileDialog*>() == nullptr; }));  // not left behind
  }
}

// One optional is enough here, since an empty list already says that nothing was picked.
QCoro::Task<> pickFilesInto(FileDialogService* dialogs, std::optional<QStringList>* picked) {
  *picked = co_await dialogs->pickFiles(QStringLiteral("Open"), QStringLiteral("Excel (*.xlsx)"), false);
}

// The window goes (the program closes) while its dialog is open: the pick ends with nothing
// picked and reads nothing of the dialog that went with it.
TEST(QtFileDialogServiceTest, ThePickEndsWithNothingWhenTheWindowGoesWithItsDialog) {
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "save" : "open");
    // Held by pointer so that the test can destroy the window, and its child dialog with it, in
    // the middle of a pick.
    auto window = std::make_unique<QWidget>();
    PlatformServices services;
    registerQtPlatformServices(services, window.get());
    const auto dialogs = services.get<FileDialogService>();
    Picked picked;
    std::optional<QStringList> files;
    QCoro::Task<> pick = save ? pickSaveInto(dialogs.get(), &picked) : pickFilesInto(dialogs.get(), &files);
    ASSERT_TRUE(window->findChild<QFileDialog*>());
    window.reset();
    // Only one of the two is ever filled, depending on the kind of dialog.
    ASSERT_TRUE(test::runUntil([&] { return picked.has_value() || files.has_value(); }));
    if (save) {
      EXPECT_EQ(*picked, std::nullopt);
    } else {
      EXPECT_EQ(*files, QStringList());
    }
  }
}

TEST(QtFileDialogServiceTest, DialogsOpenInDocumentsThenInTheLastFolderUsedNeverTheWorkingDirectory) {
  QTemporaryDir home;
  const QString documents = QDir(home.path()).filePath(QStringLiteral("Documents"));
  const QString exports = QDir(home.path()).filePath(QStringLiteral("exports"));
  ASSERT_TRUE(QDir().mkpath(documents) && QDir().mkpath(exports));
  test::ScopedEnv homeEnv("HOME", home.path().toUtf8());
  // No user-dirs file here: the documents folder is HOME/Documents.
  test::ScopedEnv configEnv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toUtf8());
  // A folder apart from the documents and exports folders, so a dialog that started in the working
  // directory would be noticed.
  QTemporaryDir workingDirectory;
  const QString previousDirectory = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(workingDirectory.path()));
  const auto preferences = std::make_shared<PreferenceStore>(QDir(home.path()).filePath(QStringLiteral("prefs.json")));

  QWidget window;
  // Opens a dialog of `dialogs`, chooses `choose` (cancels when empty) and says where it started.
  const auto startFolder = [&](const std::shared_ptr<FileDialogService>& dialogs, const QString& choose) {
    std::optional<QStringList> picked;
    QCoro::Task<> pick = pickFilesInto(dialogs.get(), &picked);
    QFileDialog* dialog = window.findChild<QFileDialog*>();
    // An empty answer matches no expected folder, so a dialog that did not open fails the caller's
    // check.
    if (!dialog) return QString();
    // Taken before the dialog is ended, while it still exists and before a choice can move it to
    // another folder.
    const QString start = dialog->directory().absolutePath();
    if (choose.isEmpty()) {
      dialog->reject();
    } else {
      dialog->selectFile(choose);
      static_cast<QDialog*>(dialog)->accept();
    }
    test::runUntil([&] { return picked.has_value() && window.findChild<QFileDialog*>() == nullptr; });
    return start;
  };
  // Each call registers a fresh service on the same preferences, as a new run of the program
  // would, so a folder it knows can only come from the store.
  const auto newService = [&] {
    PlatformServices services;
    registerQtPlatformServices(services, &window);
    auto dialogs = services.get<FileDialogService>();
    dialogs->keepLastFolderIn(preferences);
    return dialogs;
  };

  // The file is really created, because accepting an open dialog checks the chosen name.
  QFile chosen(QDir(exports).filePath(QStringLiteral("ledger.xlsx")));
  ASSERT_TRUE(chosen.open(QIODevice::WriteOnly));
  chosen.close();
  const auto dialogs = newService();
  EXPECT_EQ(startFolder(dialogs, QString()), documents);  // cancelled: nothing remembered
  // The choice counts from the next dialog on; this one still starts in the documents folder.
  EXPECT_EQ(startFolder(dialogs, chosen.fileName()), documents);
  EXPECT_EQ(startFolder(dialogs, QString()), exports);
  EXPECT_EQ(startFolder(newService(), QString()), exports);  // kept for the next run
  // The preferences still name this folder, so the next check shows the fallback and not a
  // forgotten entry.
  ASSERT_TRUE(QDir(exports).removeRecursively());
  EXPECT_EQ(startFolder(newService(), QString()), documents);  // a folder that is gone is not offered
  QDir::setCurrent(previousDirectory);
}

}  // namespace
}  // namespace brumelo
