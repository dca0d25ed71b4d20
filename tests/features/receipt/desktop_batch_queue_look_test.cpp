// The batch screen rendered in each language and theme at the smallest and a large window: empty
// while files are dragged over it, items in every state with a merged item in the preview, an
// unreadable image, the refusal and the saving dialogs.
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <gtest/gtest.h>

#include "batch_queue_screen_harness.h"
#include "features/receipt/presentation/batch_drop_area.h"
#include "l10n/app_localizations.h"
#include "support/look_case.h"
#include "support/look_checks.h"
#include "support/scoped_app_language.h"
#include "widgets/click_card.h"
#include "widgets/entry_dialog.h"

namespace brumelo::test {
namespace {

// Opens the batch screen in twelve combinations of language, theme and window size, brings it into
// its various states and saves a picture of each. A harness owns the window and the queue; the
// tests fill the queue, click through the screen by object name and let pending events run with
// nextTurn before they look. Besides the pictures, some states are checked for empty or cut-off
// text, which depends on language and width.
struct BatchLookCase : LookCase {
  QSize size;
};

// Two sizes, two themes and three languages make 12 cases. The inner braces fill the LookCase
// base, the last value the size.
std::vector<BatchLookCase> batchLooks() {
  std::vector<BatchLookCase> cases;
  for (const QSize size : {QSize(960, 640), QSize(1600, 1000)}) {
    for (const bool dark : {false, true}) {
      for (const char* language : {"ko", "ja", "en"}) cases.push_back({{language, dark}, size});
    }
  }
  return cases;
}

// Test names have to be unique and may hold only letters, digits and underscores. The width alone
// tells the two sizes apart, so another size with a width already used would clash.
struct BatchLookNamer {
  std::string operator()(const ::testing::TestParamInfo<BatchLookCase>& info) const {
    return QStringLiteral("%1_%2").arg(lookCaseName(info.param)).arg(info.param.size.width()).toStdString();
  }
};

class BatchQueueLookTest : public ThemedLookTest<BatchLookCase> {
 protected:
  BatchQueueLookTest() { AppLocalizations::setActive(QLocale(GetParam().language)); }
  // The harness was built on the container and has to go before it. The shared databases are
  // closed once both are gone, and still before support_, which as a member is destroyed after
  // this body.
  ~BatchQueueLookTest() override {
    app_.reset();
    container_.reset();
    closeSharedDatabases();
  }
  // Language, theme, width and state all enter the name, so no case overwrites the picture of
  // another.
  QString shot(const QString& state) const {
    return QStringLiteral("batch_%1_%2_%3").arg(lookCaseName(GetParam())).arg(GetParam().size.width()).arg(state);
  }
  // Comparing the joined list with an empty string, instead of asking whether it is empty, makes a
  // failure print the offending texts.
  void expectFits(const char* state) { EXPECT_EQ(emptyOrCut(&app_->window).join(" | ").toStdString(), "") << state; }

  ScopedAppLanguage language_;
  ScopedEnv locale_{"LC_ALL", "en_US.UTF-8"};
  // Declared before the container and the harness because members are built in this order: the
  // folder has to exist before anything may open a database in it.
  TempAppSupport support_;
  std::unique_ptr<ProviderContainer> container_ = std::make_unique<ProviderContainer>();
  std::unique_ptr<BatchScreenHarness> app_ = std::make_unique<BatchScreenHarness>(*container_, GetParam().size);
};

TEST_P(BatchQueueLookTest, EmptyWhileFilesAreDraggedOverIt) {
  app_->open();
  auto* area = app_->child<BatchDropArea>("emptyDropArea");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(app_->folder.filePath("a.png"))});
  // The event keeps only a pointer to the mime data, which therefore has to outlive sendEvent. No
  // leave or drop follows, so the area still shows its dragging state when the picture is taken.
  QDragEnterEvent enter(area->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &enter);
  EXPECT_TRUE(area->isDragging());
  expectFits("empty");
  saveScreenshot(&app_->window, shot("empty_dragging"));
}

TEST_P(BatchQueueLookTest, ItemsInEveryStateAndTheirDialogs) {
  app_->analyses = false;
  BatchScreenHarness& app = *app_;
  // A long store name and a large amount with a fraction put the most strain on the card's width.
  ParsedExpenseData mart = parsed(QStringLiteral("Grand Department Store Main Branch, Third Floor"), 123456.7);
  mart.time = QStringLiteral("14:30");
  BatchImageItem merged = app.item("merged", BatchImageStatus::completed, mart);
  for (int i = 0; i < 2; ++i) {
    auto source = std::make_shared<LinkedSource>();
    source->sourceType = PaymentSourceType::autoNotification;
    source->ocrText = QStringLiteral("[신한카드] 승인 123,456원\n그랜드백화점\n03/14 14:30");
    // Only the first source gets an image, so the preview shows a linked source with a picture and
    // one without.
    if (i == 0) source->imagePath = app.image("source.png", QColor(0xf5, 0xe6, 0xc8));
    merged.linkedSources.push_back(source);
  }
  merged.ocrText = QStringLiteral("GRAND DEPARTMENT STORE\nTOTAL 123,456");
  BatchImageItem failed = app.item("failed", BatchImageStatus::failed);
  failed.errorMessage = QStringLiteral("이미지에서 결제 정보를 찾지 못했습니다");
  BatchImageItem older =
      app.item("older", BatchImageStatus::completed, parsed(QStringLiteral("Cafe"), 4500, "2025-12-31"));
  // A date and time no calendar has, as the analysis read them: marked until corrected.
  ParsedExpenseData impossible = parsed(QStringLiteral("Night Market"), 8000, "2026-02-30");
  impossible.time = QStringLiteral("25:99");
  BatchImageItem badDate = app.item("badDate", BatchImageStatus::completed, impossible);
  BatchImageItem unreadable = app.item("unreadable", BatchImageStatus::completed);
  {
    // The path stays valid but the content is no image, so loading fails at decoding and not at a
    // missing file. The block closes the file, and so writes it out, before the screen reads it.
    QFile file(*unreadable.imagePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not an image");
  }
  app.queue->addItems({app.item("pending", BatchImageStatus::pending),
                       app.item("analyzing", BatchImageStatus::analyzing), merged, failed, older, unreadable,
                       badDate});
  app.open();
  // Opening sends the analysing item back to waiting; a run would take it again.
  BatchImageItem analyzing = *app.find("analyzing");
  analyzing.status = BatchImageStatus::analyzing;
  app.queue->updateItem(analyzing);
  nextTurn();

  app.child<ClickCard>("card_merged")->click();
  nextTurn();
  expectFits("list");
  saveScreenshot(&app.window, shot("items"));
  // The merged sources and the recognised text under the image.
  auto* previewScroll = app.child<QWidget>("previewPanel")->findChild<QScrollArea*>();
  // The range is known once the preview has been laid out, which the turns after the click have
  // seen to.
  previewScroll->verticalScrollBar()->setValue(previewScroll->verticalScrollBar()->maximum());
  nextTurn();
  saveScreenshot(&app.window, shot("merged"));

  app.child<ClickCard>("card_unreadable")->click();
  nextTurn();
  saveScreenshot(&app.window, shot("unreadable"));

  // The cards start out ticked, so this selection includes the waiting and the failed item and
  // must be refused.
  app.child<QPushButton>("bulkSaveButton")->click();
  nextTurn();
  auto* refusal = app.child<EntryDialog>("bulkSaveRefusal");
  ASSERT_NE(refusal, nullptr);
  saveScreenshot(&app.window, shot("refusal"));
  refusal->done(QDialog::Accepted);
  nextTurn();

  ASSERT_NE(app.child<QWidget>("card_badDate")->findChild<QWidget*>("cardDateToCheck"), nullptr);
  // These clicks untick the items, leaving "merged" and "older" to be saved.
  for (const char* id : {"pending", "analyzing", "failed", "unreadable", "badDate"})
    app.child<QCheckBox>(QStringLiteral("check_") + id)->click();
  nextTurn();
  bool shown = false;
  // The progress dialog exists only while the save is running, so it is looked up and photographed
  // from inside the save. The flag is checked at the end, because a callback that never ran would
  // otherwise go unnoticed.
  app.duringSave = [&] {
    shown = app.child<EntryDialog>("bulkSaveProgress") != nullptr;
    saveScreenshot(&app.window, shot("saving"));
  };
  app.child<QPushButton>("bulkSaveButton")->click();
  nextTurn();
  nextTurn();
  auto* confirm = app.child<EntryDialog>("bulkSaveConfirm");
  ASSERT_NE(confirm, nullptr);
  // Takes the last button as the confirming one; a new button placed after it in the dialog would
  // break this step.
  confirm->findChildren<QPushButton*>().last()->click();
  runUntil([&] { return !app.saved.empty(); });
  EXPECT_TRUE(shown);
}

TEST_P(BatchQueueLookTest, ThePaymentLimitOfAnImageIsTold) {
  app_->queue->addItems({app_->item("statement", BatchImageStatus::pending)});
  app_->open();
  ASSERT_EQ(app_->runs.size(), 1u);
  // The result has to carry the id of the queued item, or it would not belong to the run that
  // opening the screen started.
  BatchAnalysisResult first = succeeded(QStringLiteral("statement"), parsed(QStringLiteral("Shop"), 1000));
  first.paymentLimitReached = true;
  app_->runs.front()->onResult(first);
  nextTurn();
  // The wording differs by language, so the test asks only that there is a message.
  EXPECT_FALSE(app_->message().isEmpty());
  expectFits("limit");
  saveScreenshot(&app_->window, shot("payment_limit"));
}

// Three tests in 12 cases each make 36 runs.
INSTANTIATE_TEST_SUITE_P(LanguagesThemesAndSizes, BatchQueueLookTest, ::testing::ValuesIn(batchLooks()),
                         BatchLookNamer{});

}  // namespace
}  // namespace brumelo::test
