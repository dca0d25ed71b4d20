// The window a start shows when its data folder is held by a program that does not answer, in
// each language and theme. With BRUMELO_SCREENSHOT_DIR set, the renders are saved there.
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "features/main/presentation/data_folder_held_window.h"
#include "support/look_case.h"
#include "support/look_checks.h"
#include "support/scoped_app_language.h"

namespace brumelo {
namespace {

class DataFolderHeldWindowTest : public test::ThemedLookTest<> {};

// Each run covers one language and theme and opens six windows, three reasons by two keys. A key
// press closes the window it is sent to, so no window can serve both keys.
TEST_P(DataFolderHeldWindowTest, SaysWhyInTheUsersLanguageAndClosesOnEnterOrEsc) {
  const test::LookCase& c = GetParam();
  test::ScopedAppLanguage language;
  AppLocalizations::setActive(QLocale(c.language));
  const struct {
    DataFolderHeld why;
    const char* name;
    const char* ko;
    const char* ja;
    const char* en;
  } forms[] = {
      {DataFolderHeld::readOnly, "read_only", "데이터 폴더에 쓸 수 없어", "データフォルダーに書き込めない",
       "The data folder cannot be written"},
      {DataFolderHeld::unanswered, "not_answering", "다른 브루멜로가 이 데이터 폴더를 쓰고 있지만 응답하지 않습니다",
       "別のブルメロがこのデータフォルダーを使用中ですが",
       "Another Brumelo is using this data folder but does not respond"},
      {DataFolderHeld::stillClosing, "still_closing", "이 데이터 폴더를 쓰던 다른 브루멜로가 아직 닫히는 중입니다",
       "このデータフォルダーを使用していた別のブルメロは、まだ終了処理中です",
       "Another Brumelo that was using this data folder is still closing"},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
      std::unique_ptr<QMessageBox> window(
          makeDataFolderHeldWindow(QStringLiteral("/home/kim/.local/share/brumelo"), form.why));
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
      // A language other than ko or ja is expected to show the English sentence. The window's text
      // is compared by its start alone, so words may follow the sentence.
      const char* sentence = c.language == "ko" ? form.ko : c.language == "ja" ? form.ja : form.en;
      EXPECT_TRUE(window->text().startsWith(QString::fromUtf8(sentence))) << window->text().toStdString();
      // The path must be the one handed to makeDataFolderHeldWindow above; change both together.
      EXPECT_TRUE(window->informativeText().endsWith(QStringLiteral(": /home/kim/.local/share/brumelo")));
      // Joining the list into one string makes a failure print the entries found.
      EXPECT_EQ(test::emptyOrCut(window.get()).join(" | ").toStdString(), "");
      ASSERT_NE(window->defaultButton(), nullptr);
      EXPECT_FALSE(window->defaultButton()->text().isEmpty());
      // Saved in the Return pass alone, since the Escape pass builds the window from the same
      // arguments, and before the key press, which hides it.
      if (key == Qt::Key_Return) {
        test::saveScreenshot(window.get(),
                             QStringLiteral("data_folder_held_%1_%2").arg(form.name, test::lookCaseName(c)));
      }
      // The key goes to the window itself, not to its default button, so the window has to handle
      // both keys.
      QTest::keyClick(window.get(), Qt::Key(key));
      EXPECT_FALSE(window->isVisible());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, DataFolderHeldWindowTest, test::allLookCases(), test::LookCaseNamer{});

}  // namespace
}  // namespace brumelo
