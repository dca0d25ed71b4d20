// The batch screen over a real queue: picking and dropping images, the analysis runs and their
// results (out of order, for deleted items, after closing), editing through the entry screen, the
// bulk save and its dialogs, and the keyboard.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "batch_queue_screen_harness.h"
#include "features/receipt/presentation/batch_error_text.h"
#include "features/receipt/presentation/batch_queue_card.h"
#include "features/receipt/presentation/batch_queue_format.h"
#include "l10n/app_localizations.h"
#include "support/reader_checks.h"
#include "support/scoped_app_language.h"
#include "support/tab_chain.h"
#include "widgets/elided_label.h"
#include "widgets/entry_dialog.h"

namespace brumelo::test {
namespace {

class BatchQueueScreenTest : public LedgerTest {
 protected:
  BatchQueueScreenTest() { AppLocalizations::setActive(QLocale(QStringLiteral("en"))); }

  // The assertion leaves this helper, not the calling test, so a missing button is reported as a
  // failure while the test goes on to its next line. QAbstractButton::click() emits synchronously
  // but does nothing on a disabled button. The two turns let queued work run, such as a dialog's
  // answer and what the screen does with it.
  static void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    button->click();
    nextTurn();
    nextTurn();
  }
  // The open dialog of that name (a closed one may wait for its deletion).
  EntryDialog* dialog(const QString& name) {
    // Hidden matches are skipped, so a null result means that no such dialog is open, and the
    // tests use it that way after a failed save.
    for (auto* found : app_.window.findChildren<EntryDialog*>(name)) {
      if (found->isVisible()) return found;
    }
    return nullptr;
  }

  ScopedAppLanguage language_;
  BatchScreenHarness app_{container()};
};

TEST_F(BatchQueueScreenTest, PickedFilesAreCopiedQueuedSelectedAndAnalysedInOneRun) {
  app_.open();
  // broken.png is a bare path while the other two come from image(), so its copy is the one that
  // fails. Counting from zero, a.png has position 0, broken.png 1 and c.png 2, which is why the
  // second queued id carries _2_.
  app_.dialogs->picked = {app_.image("a.png"), app_.folder.filePath("broken.png"), app_.image("c.png")};
  click(app_.child<QPushButton>("pickFilesButton"));
  EXPECT_TRUE(app_.dialogs->multipleAsked);
  ASSERT_EQ(app_.ids().size(), 2);
  EXPECT_EQ(app_.message(), "Gallery selection failed: 1 file(s) failed to copy");
  // Positions count the failed copy: the second item is the file at position 2.
  EXPECT_TRUE(app_.ids()[1].contains(QStringLiteral("_2_")));
  EXPECT_EQ(app_.screen->selectedIds(), (QSet<QString>{app_.ids()[0], app_.ids()[1]}));

  // Both copies go into a single run rather than one run per file. The run holds its own copies of
  // the items, so they still read pending after the queue has moved on to analyzing.
  ASSERT_EQ(app_.runs.size(), 1u);
  EXPECT_EQ(app_.runs[0]->items.size(), 2u);
  EXPECT_EQ(app_.runs[0]->items[0].status, BatchImageStatus::pending);  // handed over as they were
  EXPECT_EQ(app_.queue->items()[0].status, BatchImageStatus::analyzing);
  EXPECT_TRUE(app_.child("analyzingBanner")->isVisible());

  // Dropped during the run: only images count; they wait for the next run.
  app_.screen->handleDroppedFiles({app_.image("d.PNG"), app_.folder.filePath("receipt.pdf")});
  nextTurn();
  ASSERT_EQ(app_.ids().size(), 3);
  EXPECT_EQ(app_.queue->items()[2].status, BatchImageStatus::pending);
  EXPECT_TRUE(app_.screen->selectedIds().contains(app_.ids()[2]));
  EXPECT_EQ(app_.runs.size(), 1u);

  // Ending the run is what starts the next one. The first run reported no result for its two
  // items, and they are still not picked up again: the second run carries the dropped image alone.
  app_.runs[0]->end.release();
  nextTurn();
  nextTurn();
  ASSERT_EQ(app_.runs.size(), 2u);
  ASSERT_EQ(app_.runs[1]->items.size(), 1u);
  EXPECT_EQ(app_.runs[1]->items[0].id, app_.ids()[2]);
}

TEST_F(BatchQueueScreenTest, ThePickerFailingOrAFullQueueIsToldAndAddsNothing) {
  AppLocalizations::setActive(QLocale(QStringLiteral("ko")));
  app_.open();
  // The failure text set here appears unchanged after the translated prefix, so the expected
  // message is half Korean and half the dialog's own words.
  app_.dialogs->failure = QStringLiteral("dialog broke");
  click(app_.child<QPushButton>("pickFilesButton"));
  EXPECT_EQ(app_.message(), "갤러리 선택 실패: dialog broke");
  EXPECT_TRUE(app_.ids().isEmpty());

  // The count of failed copies reads in English in every language.
  app_.dialogs->failure.clear();
  app_.dialogs->picked = {app_.folder.filePath("broken1.png"), app_.folder.filePath("broken2.png")};
  click(app_.child<QPushButton>("pickFilesButton"));
  EXPECT_EQ(app_.message(), "갤러리 선택 실패: 2 file(s) failed to copy");

  // Failed items fill the queue to its limit of ten without being waiting work, so no analysis
  // gets in the way of the checks on the limit.
  std::vector<BatchImageItem> ten;
  for (int i = 0; i < 10; ++i) ten.push_back(app_.item(QStringLiteral("f%1").arg(i), BatchImageStatus::failed));
  app_.queue->addItems(ten);
  nextTurn();
  // The counter is read before the click, so an equal value afterwards proves that a full queue is
  // refused before the file dialog is opened, not after files were chosen.
  const int picks = app_.dialogs->picks;
  click(app_.child<QPushButton>("addImagesButton"));
  EXPECT_EQ(app_.dialogs->picks, picks);
  EXPECT_EQ(app_.message(), "최대 10장까지만 추가할 수 있어요");
  // Dropping files is a separate way in and must keep the same limit: the eleventh image is left
  // out and the count stays at ten.
  app_.screen->handleDroppedFiles({app_.image("x.png")});
  EXPECT_EQ(app_.ids().size(), 10);
}

TEST_F(BatchQueueScreenTest, ResultsApplyInAnyOrderButNeverToItemsDeletedOrAfterClosing) {
  // The items are queued before the screen opens, so opening it starts one run for the three of
  // them.
  app_.queue->addItems({app_.item("a", BatchImageStatus::pending), app_.item("b", BatchImageStatus::pending),
                        app_.item("c", BatchImageStatus::pending)});
  app_.open();
  ASSERT_EQ(app_.runs.size(), 1u);
  // The run is reached through the harness, not the screen, so this reference can still be used
  // after the screen is deleted further down.
  ScriptedRun& run = *app_.runs[0];

  // The last item answers before the first. Results are matched by id, so the queue keeps its
  // order whatever the order of arrival.
  run.onResult(succeeded("c", parsed("Cafe", 4500)));
  run.onResult(failedResult("a", "Rate limit exceeded"));
  click(app_.child<QPushButton>("delete_b"));
  EXPECT_FALSE(app_.find("b"));
  EXPECT_EQ(app_.deleted, QStringList{app_.folder.filePath("b.png")});
  run.onResult(succeeded("b", parsed("Ghost", 1000)));    // deleted while it was analysed
  run.onResult(succeeded("b_1", parsed("Ghost 2", 10)));  // a further payment of the deleted item
  // The id c_1 belongs to no queued item. It is added as a further payment because c is still
  // there, while b_1 above is dropped because b is gone. The new item ends up behind c and is
  // selected.
  run.onResult(succeeded("c_1", parsed("Cafe 2", 500)));
  nextTurn();

  EXPECT_EQ(app_.ids(), (QStringList{"a", "c", "c_1"}));
  EXPECT_EQ(app_.find("a")->status, BatchImageStatus::failed);
  EXPECT_EQ(app_.find("a")->errorMessage, "Rate limit exceeded");
  EXPECT_EQ(app_.find("c")->status, BatchImageStatus::completed);
  EXPECT_TRUE(app_.screen->selectedIds().contains("c_1"));
  EXPECT_FALSE(app_.screen->selectedIds().contains("b"));

  // Closing cancels the run; what it still reports is dropped.
  delete app_.screen;
  // Deleting the object does not clear the harness's pointer, so it is reset by hand to keep it
  // from dangling.
  app_.screen = nullptr;
  EXPECT_TRUE(*run.cancelled);
  // The late result must find an item with its own id that is still analyzing. Without that item
  // it would be dropped for lack of a target, and the test would prove nothing about closing.
  app_.queue->addItems({app_.item("d", BatchImageStatus::analyzing)});
  run.onResult(succeeded("d", parsed("Late", 1)));
  EXPECT_EQ(app_.find("d")->status, BatchImageStatus::analyzing);
}

// What came from the backend reads as a sentence of its cause in the interface language; the
// analysis's own Korean words, the same in every language, stay as they are.
TEST(BatchErrorTextTest, WhatCameFromTheBackendReadsAsItsCauseInTheInterfaceLanguage) {
  // One backend note, the language to show it in and the sentence expected. The note is UTF-8
  // text, since some rows hold Korean that must come back unchanged.
  struct Case {
    QLocale::Language language;
    const char* note;
    QString shown;
  };
  // The busy server appears in two spellings, AI_SERVER_BUSY and "AI server busy", and both lead
  // to the same cause. The last two rows expect their input back, even with English or Japanese as
  // the interface language.
  const std::vector<Case> cases = {
      {QLocale::Korean, "Rate limit exceeded", "AI 분석 횟수를 모두 사용했습니다. 횟수가 초기화된 뒤 다시 시도해 주세요."},
      {QLocale::Japanese, "Rate limit exceeded",
       "AI分析の回数を使い切りました。回数がリセットされた後にもう一度お試しください。"},
      {QLocale::Japanese, "AI_SERVER_BUSY", "AIサーバーが混み合っています。しばらくしてからもう一度お試しください。"},
      {QLocale::English, "AI server busy", "The AI server is busy. Please try again in a moment."},
      // A request passes on the backend's own words only for a maintenance.
      {QLocale::Korean, "Scheduled maintenance until 06:00 UTC", "서버 점검 중입니다. 점검이 끝난 뒤 다시 시도해 주세요."},
      {QLocale::English, "이미지 분석 실패", "이미지 분석 실패"},
      {QLocale::Japanese, "분석 횟수 초과", "분석 횟수 초과"},
  };
  for (const Case& c : cases) {
    QWidget context;
    // The language is taken from the widget passed in, so this test sets a locale on it and leaves
    // the active application language alone.
    context.setLocale(QLocale(c.language));
    EXPECT_EQ(batchErrorText(QString::fromUtf8(c.note), &context), c.shown) << c.note;
  }
}

TEST_F(BatchQueueScreenTest, AFailedCardSaysTheCauseNotTheBackendsWords) {
  BatchImageItem limited = app_.item("a", BatchImageStatus::failed);
  limited.errorMessage = QStringLiteral("Rate limit exceeded");
  app_.queue->addItems({limited});
  app_.open();
  // The labels are gathered into a list and compared as a whole, so a missing or a second error
  // line fails the test as well as a wrong text.
  QStringList shown;
  for (const ElidedLabel* label : app_.screen->findChildren<ElidedLabel*>(QStringLiteral("cardError"))) {
    shown << label->text();
  }
  EXPECT_EQ(shown, QStringList{"You have used all your AI analyses. Please try again once they reset."});
}

TEST_F(BatchQueueScreenTest, OpeningSendsInterruptedItemsBackToWaitingAndAnalysesOnlyThose) {
  // One item in each of three states: an analysis cut off earlier, a finished one and a failed
  // one. The interrupted item alone is analysed again; a failed one is not retried by opening the
  // screen.
  app_.queue->addItems({app_.item("cut", BatchImageStatus::analyzing),
                        app_.item("done", BatchImageStatus::completed, parsed("Mart", 1200)),
                        app_.item("bad", BatchImageStatus::failed)});
  app_.open();
  ASSERT_EQ(app_.runs.size(), 1u);
  ASSERT_EQ(app_.runs[0]->items.size(), 1u);
  EXPECT_EQ(app_.runs[0]->items[0].id, "cut");
  // The item was stored as analyzing, so pending here shows that it was set back before being
  // handed to the run.
  EXPECT_EQ(app_.runs[0]->items[0].status, BatchImageStatus::pending);
  // Opening selects the items whatever their state. Later tests rely on this: their first click on
  // a card's box unselects it.
  EXPECT_EQ(app_.screen->selectedIds().size(), 3);
}

TEST_F(BatchQueueScreenTest, AnItemSavedThroughTheEntryScreenLeavesTheQueue) {
  app_.analyses = false;
  app_.queue->addItems({app_.item("keep", BatchImageStatus::completed, parsed("Keep", 100)),
                        app_.item("go", BatchImageStatus::completed, parsed("Go", 200)),
                        app_.item("bad", BatchImageStatus::failed)});
  app_.open();
  EXPECT_EQ(app_.child("edit_bad"), nullptr);  // a failed item has no edit

  // The harness answers for the entry screen. False stands for leaving it without saving, after
  // which the item must still be queued; true below stands for a save.
  app_.entryAnswer = false;
  click(app_.child<QPushButton>("edit_keep"));
  ASSERT_EQ(app_.entryExtras.size(), 1);
  EXPECT_EQ(app_.entryExtras[0].value("batchItemId"), "keep");
  // The parsed data travels inside a QVariant, so it must be read back as exactly
  // ParsedExpenseData; another type would give a default-made value with an empty store.
  EXPECT_EQ(app_.entryExtras[0].value("parsedData").value<ParsedExpenseData>().store, "Keep");
  EXPECT_EQ(app_.entryExtras[0].value("imagePath"), app_.folder.filePath("keep.png"));
  EXPECT_TRUE(app_.find("keep"));

  // Clicking the card itself opens the preview and does not start the entry screen, so the edit
  // that follows comes from the preview's own button.
  click(app_.child<ClickCard>("card_go"));
  EXPECT_EQ(app_.screen->previewItemId(), "go");
  app_.entryAnswer = true;
  click(app_.child<QPushButton>("manualEntryButton"));  // the preview's edit
  // After a save the item has to go from four places: the queue, its image file, the selection and
  // the preview. A leftover preview id would point at an item that no longer exists.
  EXPECT_FALSE(app_.find("go"));
  EXPECT_EQ(app_.deleted, QStringList{app_.folder.filePath("go.png")});
  EXPECT_FALSE(app_.screen->selectedIds().contains("go"));
  EXPECT_FALSE(app_.screen->previewItemId());
  EXPECT_TRUE(app_.child("noSelection")->isVisible());
}

TEST_F(BatchQueueScreenTest, ASelectionWithFailedItemsIsRefusedWithItsCounts) {
  app_.analyses = false;
  // The four items are selected on opening. The button counts the three completed ones, including
  // the one with amount 0, so its figure can be higher than what could be saved.
  app_.queue->addItems({app_.item("ok1", BatchImageStatus::completed, parsed("A", 100)),
                        app_.item("ok2", BatchImageStatus::completed, parsed("B", 200)),
                        app_.item("bad", BatchImageStatus::failed),
                        app_.item("zero", BatchImageStatus::completed, parsed("Z", 0))});
  app_.open();
  auto* save = app_.child<QPushButton>("bulkSaveButton");
  EXPECT_EQ(save->text(), "Save all (3)");
  click(save);
  EntryDialog* refusal = dialog("bulkSaveRefusal");
  ASSERT_NE(refusal, nullptr);
  // The refusal lists a reason only when its count is above zero: one failed and one without an
  // amount are named, and the line for analyzing items is absent.
  QStringList lines;
  for (auto* label : refusal->findChildren<QLabel*>()) lines << label->text();
  EXPECT_THAT(lines, ::testing::IsSupersetOf({"Failed: 1", "No amount: 1"}));
  EXPECT_FALSE(lines.contains("Analyzing: 1"));
  // Even closing the refusal as accepted must not save the two good items.
  refusal->done(QDialog::Accepted);
  nextTurn();
  EXPECT_TRUE(app_.saved.empty());
}

TEST_F(BatchQueueScreenTest, SavingTheSelectionKeepsTheRestAndTheProgressIgnoresEsc) {
  app_.analyses = false;
  app_.queue->addItems({app_.item("ok1", BatchImageStatus::completed, parsed("A", 100)),
                        app_.item("ok2", BatchImageStatus::completed, parsed("", 200)),
                        app_.item("bad", BatchImageStatus::failed)});
  app_.open();
  click(app_.child<QCheckBox>("check_bad"));  // unselected: it does not block the save
  EXPECT_FALSE(app_.screen->selectedIds().contains("bad"));

  // A failing insert keeps the queue.
  app_.saveFailure = QStringLiteral("disk full");
  click(app_.child<QPushButton>("bulkSaveButton"));
  ASSERT_NE(dialog("bulkSaveConfirm"), nullptr);
  EXPECT_EQ(dialog("bulkSaveConfirm")->titleText(), "Save 2 items");
  // The last button among the dialog's children is taken as the confirming one, so this step
  // depends on the order in which the dialog creates its buttons.
  click(dialog("bulkSaveConfirm")->findChildren<QPushButton*>().last());
  nextTurn();
  EXPECT_EQ(app_.message(), "Save failed: disk full");
  // A failed insert leaves the three items queued, so the same save can be tried again below
  // without setting the queue up anew.
  EXPECT_EQ(app_.ids().size(), 3);
  EXPECT_EQ(dialog("bulkSaveProgress"), nullptr);

  app_.saveFailure.clear();
  bool stayedOpen = false;
  // Called while the save is under way, the one moment at which the progress dialog can be tested.
  // A failed assertion leaves only this lambda, but stayedOpen then stays false and the check
  // after the save fails too.
  app_.duringSave = [&] {
    EntryDialog* progress = dialog("bulkSaveProgress");
    ASSERT_NE(progress, nullptr);
    QTest::keyClick(progress, Qt::Key_Escape);
    stayedOpen = progress->isVisible();
  };
  click(app_.child<QPushButton>("bulkSaveButton"));
  click(dialog("bulkSaveConfirm")->findChildren<QPushButton*>().last());
  nextTurn();
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(app_.saved.size(), 2u);
  // ok2 was queued with an empty store name, and this is the translated text handed to the save
  // for such an item.
  EXPECT_EQ(app_.noStore, "No store name");
  EXPECT_EQ(app_.message(), "2 saved");
  EXPECT_EQ(app_.ids(), QStringList{"bad"});
  // The unselected failed item is still queued, so the screen stays open instead of going back.
  EXPECT_EQ(app_.homes, 0);

  // Saving what is left empties the queue and goes back to the scaffold.
  app_.duringSave = {};
  // Completed with an amount of 1, the item can now be saved. Its box was unselected earlier,
  // hence the click on select-all before saving.
  app_.queue->updateItem(app_.item("bad", BatchImageStatus::completed, parsed("C", 1)));
  click(app_.child<QPushButton>("selectAllButton"));
  click(app_.child<QPushButton>("bulkSaveButton"));
  click(dialog("bulkSaveConfirm")->findChildren<QPushButton*>().last());
  nextTurn();
  EXPECT_TRUE(app_.ids().isEmpty());
  EXPECT_EQ(app_.homes, 1);
}

TEST_F(BatchQueueScreenTest, DeletingTheSelectionAsksFirst) {
  app_.analyses = false;
  app_.queue->addItems({app_.item("a", BatchImageStatus::failed), app_.item("b", BatchImageStatus::failed)});
  app_.open();
  // Both items start selected, so this click takes a out and leaves b as the one to delete.
  click(app_.child<QCheckBox>("check_a"));
  click(app_.child<QPushButton>("deleteSelectedButton"));
  auto* ask = app_.window.findChild<EntryDialog*>();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->titleText(), "Delete selected");
  click(ask->findChildren<QPushButton*>().last());
  EXPECT_EQ(app_.ids(), QStringList{"a"});
  EXPECT_EQ(app_.deleted, QStringList{app_.folder.filePath("b.png")});
  EXPECT_TRUE(app_.screen->selectedIds().isEmpty());
}

// A card's box toggled by a screen reader (which emits no click) selects and unselects its item.
TEST_F(BatchQueueScreenTest, ACardsBoxToggledByAReaderChangesTheSelection) {
  app_.analyses = false;
  app_.queue->addItems({app_.item("a", BatchImageStatus::failed), app_.item("b", BatchImageStatus::failed)});
  app_.open();
  // The starting state is read rather than assumed. Two toggles then go there and back, and the
  // box is compared with the selection so that the two cannot drift apart.
  const bool selected = app_.screen->selectedIds().contains("a");
  ASSERT_TRUE(toggleAsReader(app_.child<QCheckBox>("check_a")));
  nextTurn();
  EXPECT_EQ(app_.screen->selectedIds().contains("a"), !selected);
  EXPECT_EQ(app_.child<QCheckBox>("check_a")->isChecked(), !selected);
  ASSERT_TRUE(toggleAsReader(app_.child<QCheckBox>("check_a")));
  nextTurn();
  EXPECT_EQ(app_.screen->selectedIds().contains("a"), selected);
}

TEST_F(BatchQueueScreenTest, TabFollowsTheLayoutAndEscLeavesForTheScaffold) {
  app_.analyses = false;
  BatchImageItem merged = app_.item("m", BatchImageStatus::completed, parsed("Mart", 12345.6));
  app_.queue->addItems({merged, app_.item("bad", BatchImageStatus::failed)});
  // Keyboard focus moves only within an active window, so the window is shown and activated before
  // the walk.
  showActive(&app_.window);
  app_.open();
  // Opening the preview puts its button into the chain, where it comes last as "Enter manually".
  click(app_.child<ClickCard>("card_m"));
  const TabWalk walk = walkTabChain(app_.screen);
  EXPECT_THAT(walk.faults, ::testing::IsEmpty());
  EXPECT_THAT(walk.names(),
              ::testing::ElementsAre("Back", "Select Files", "Delete", "Mart", "Select", "Edit", "Delete",
                                     "Recognition Failed", "Select", "Delete", "Save all (1)", "Enter manually"));
  QTest::keyClick(app_.screen, Qt::Key_Escape);
  EXPECT_EQ(app_.homes, 1);
}

TEST(BatchQueueFormatTest, DayKeysHeadersAndAmounts) {
  ScopedAppLanguage language;
  // A fixed day makes "today", "yesterday" and "this year" independent of when the test runs.
  const QDate today(2026, 3, 14);
  BatchImageItem item;
  item.capturedAt = kBatchNow;
  EXPECT_EQ(batchDateKey(item, today), "2026-03-14");
  // A time after the date is cut off, "3/5" takes its year from today and becomes 2026-03-05, and
  // "March" cannot be read as a date, so it gives the same key as an item without parsed data.
  for (const auto& [date, key] : std::vector<std::pair<QString, QString>>{{"2024-03-15", "2024-03-15"},
                                                                          {"2024-03-15 14:30", "2024-03-15"},
                                                                          {"3/5", "2026-03-05"},
                                                                          {"March", "2026-03-14"}}) {
    ParsedExpenseData data;
    data.date = date;
    item.parsedData = std::make_shared<const ParsedExpenseData>(data);
    EXPECT_EQ(batchDateKey(item, today), key) << date.toStdString();
  }
  AppLocalizations::setActive(QLocale(QStringLiteral("ko")));
  // With no widget given, the active language decides. The year is left out within the current
  // year and written for 2024, and a key that is no date comes back as it is.
  EXPECT_EQ(batchDateHeader("2026-03-14", today, nullptr), "오늘");
  EXPECT_EQ(batchDateHeader("2026-03-13", today, nullptr), "어제");
  EXPECT_EQ(batchDateHeader("2026-03-05", today, nullptr), "3월 5일");
  EXPECT_EQ(batchDateHeader("2024-12-31", today, nullptr), "2024년 12월 31일");
  EXPECT_EQ(batchDateHeader("someday", today, nullptr), "someday");
  AppLocalizations::setActive(QLocale(QStringLiteral("en")));
  EXPECT_EQ(batchDateHeader("2024-12-31", today, nullptr), "12/31/2024");
  // The card cuts the fraction while the preview rounds it, so 12345.6 reads 12,345 on one and
  // 12,346 on the other. Sharing one formatter between them would change a figure.
  EXPECT_EQ(batchCardAmount(12345.6, "$"), "12,345 $");
  EXPECT_EQ(batchPreviewAmount(12345.6, "$"), "12,346 $");
  EXPECT_EQ(batchPreviewAmount(1234567, "원"), "1,234,567 원");
}

}  // namespace
}  // namespace brumelo::test
