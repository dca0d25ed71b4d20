// A receipt dropped on the entry screen, read by a fake recogniser and a scripted AI answer, and
// the analysed expense a caller hands over.
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

#include "features/expense_entry/entry_screen_fixture.h"
#include "features/expense_entry/presentation/receipt_analysis_overlay.h"
#include "features/expense_entry/presentation/ai_server_busy_dialog.h"
#include "support/log_capture.h"
#include "support/look_checks.h"

namespace brumelo::test {
namespace {

// Drives the path from a dropped image to a filled form with three fakes: recognition gives a
// text, parsing turns it into payments, and correction may replace the category. The fakes read
// this class's fields when they are called, not when they are installed, so a test may change the
// answers up to the moment of the drop. They also record what they were given, which shows how
// often each step ran. The fakes must be in place before open(); a test that wants other services
// replaces adjustServices first.
class EntryScreenReceiptTest : public EntryScreenTest {
 protected:
  EntryScreenReceiptTest() {
    adjustServices = [this](ExpenseEntryServices& services) {
      services.recognizeText = [this](QString path) -> QCoro::Task<Result<OcrResult>> {
        recognized << path;
        if (!recognizedText) co_return Result<OcrResult>::failure(QStringLiteral("텍스트 인식에 실패했습니다"));
        co_return Result<OcrResult>::success(OcrResult{*recognizedText});
      };
      services.parsePaymentText = [this](QString text) -> QCoro::Task<std::vector<ParsedPaymentData>> {
        // Recorded before the busy check, so a refused request counts as sent too. The throw
        // happens inside the coroutine and reaches the screen where it awaits the task.
        sentTexts << text;
        if (busy) throw GeminiServerBusyException();
        co_return payments;
      };
      services.correctCategory = [this](const QString& categoryId, const QString&) {
        // With no correction set, the category comes back unchanged, as for a store without
        // history.
        return corrected.value_or(categoryId);
      };
    };
    payments = {payment()};
    // The fake recogniser uses only the path; the file is a real picture so that the preview has
    // something to load.
    image = support_.filePath(QStringLiteral("receipt.png"));
    QImage picture(40, 80, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.save(image);
  }

  ParsedPaymentData payment(const QString& time = QStringLiteral("14:05")) {
    ParsedPaymentData p;
    p.store = QStringLiteral("스타벅스");
    p.amount = 12500;
    // The name is looked up from the id, so it matches the interface's language. The categories
    // are loaded first because the lookup is synchronous.
    categoryService().ensureLoaded();
    p.category = categoryService().getNameSync(QStringLiteral("food"));
    p.date = QStringLiteral("2024-03-15");
    p.time = time;
    p.items = std::vector<PurchaseItem>{PurchaseItem::make(QStringLiteral("Latte"), 12500)};
    return p;
  }

  // Drops `files` on the form as a file manager does and waits for the analysis to end.
  void drop(const QStringList& files) {
    // The events keep only a pointer to this data, so it has to outlive both of them.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files) urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    // Qt hands a drop to the widget that accepted the drag before it, so the enter event has to
    // come first.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(screen, &enter);
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(screen, &dropped);
    // With a busy server the analysis counts as running until the dialog is answered, so waiting
    // for its end alone would time out. A drop that is not taken ends the wait at once.
    ASSERT_TRUE(runUntil([this] { return !screen->isAnalyzing() || dialog("aiServerBusyDialog"); }));
  }

  QString image;
  // Two kinds of failure are kept apart: no value makes recognition fail, while an empty string is
  // a successful recognition that found no text.
  std::optional<QString> recognizedText = QStringLiteral("스타벅스 12,500원");
  // An empty list stands for an answer without a payment.
  std::vector<ParsedPaymentData> payments;
  // A category id, not a name; it replaces whatever category the parsed payment led to.
  std::optional<QString> corrected;
  bool busy = false;
  QStringList recognized;
  QStringList sentTexts;
};

TEST_F(EntryScreenReceiptTest, ADroppedReceiptFillsTheFormAndStaysBesideIt) {
  // The second payment differs in its store alone, so the store checks below tell which of the two
  // was used.
  payments.push_back(payment());
  payments.back().store = QStringLiteral("second payment, ignored");
  corrected = QStringLiteral("cafe");  // the store's history says otherwise
  open();
  EXPECT_TRUE(screen->acceptsReceiptDrop());
  drop({image, support_.filePath(QStringLiteral("later.png"))});

  EXPECT_EQ(recognized, QStringList{image});  // the first file only
  EXPECT_EQ(sentTexts, QStringList{"스타벅스 12,500원"});
  const auto* form = ready();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->amount, 12500);
  // Grouping commas are taken out, so "12,500" and "12500" both pass.
  EXPECT_EQ(find<QLineEdit>("amountField")->text().remove(','), "12500");
  EXPECT_EQ(form->store, "스타벅스");
  EXPECT_EQ(find<QLineEdit>("storeField")->text(), "스타벅스");
  EXPECT_EQ(form->categoryId, "cafe");             // corrected
  EXPECT_EQ(form->aiSuggestedCategoryId, "food");  // what the AI said
  EXPECT_EQ(form->inputSource, ExpenseInputSource::scan);
  EXPECT_EQ(form->date, calendar::localDateTime(2024, 3, 15, 14, 5));
  ASSERT_EQ(form->items.size(), 1u);
  EXPECT_EQ(form->items.front().name, "Latte");

  // The image stands beside the form; a second receipt is not taken.
  EXPECT_EQ(screen->droppedImagePath(), image);
  EXPECT_NE(screen->findChild<QLabel*>("receiptPreview"), nullptr);
  EXPECT_FALSE(screen->acceptsReceiptDrop());
  saveScreenshot(&window, QStringLiteral("entry_receipt_preview"));
  drop({image});
  EXPECT_EQ(recognized.size(), 1);
  EXPECT_FALSE(screen->isAnalyzing());
}

TEST_F(EntryScreenReceiptTest, TheTimeOfDayIsTakenOnlyWhenItIsOne) {
  struct Case {
    const char* time;
    int hour, minute;  // kNow is 9:30
  };
  // Hour and minute fall back separately. "ab:05" keeps the hour 9 but takes the minute, giving
  // 9:05; "25:70" is out of range in both parts and stays 9:30; "14" has no minute part and is not
  // taken even as an hour.
  for (const Case c : {Case{"14:05", 14, 5}, Case{"14", 9, 30}, Case{"ab:05", 9, 5}, Case{"25:70", 9, 30},
                       Case{"23:59", 23, 59}, Case{"", 9, 30}}) {
    SCOPED_TRACE(c.time);
    open({.parsedData = QVariant::fromValue(payment(QString::fromLatin1(c.time)).toExpenseData())});
    // A new form is ready before the parsed data reaches it; the input source being set shows that
    // it has been applied.
    ASSERT_TRUE(runUntil([this] { return ready() && ready()->inputSource.has_value(); }));
    EXPECT_EQ(ready()->date, calendar::localDateTime(2024, 3, 15, c.hour, c.minute));
  }
}

TEST_F(EntryScreenReceiptTest, ParsedDataAndDateAreAppliedOnceAndOnlyToANewExpense) {
  ParsedExpenseData data = payment().toExpenseData();
  // Tells cutting off from rounding: 12500.7 has to become 12500, where rounding would give 12501.
  data.amount = 12500.7;
  data.category = QStringLiteral("No such category");
  data.date = QStringLiteral("not a date");
  open({.parsedData = QVariant::fromValue(data), .imagePath = image, .date = kDay});
  ASSERT_TRUE(runUntil([this] { return ready() && ready()->inputSource.has_value(); }));
  EXPECT_EQ(ready()->amount, 12500);
  EXPECT_EQ(ready()->categoryId, "other");  // the category named "Other" in English
  EXPECT_EQ(ready()->aiSuggestedCategoryId, std::nullopt);
  EXPECT_EQ(ready()->date, kDay);  // from the date extra; the unreadable parsed date changes nothing
  // Given an image, the screen shows it and takes no drop.
  EXPECT_NE(screen->findChild<QLabel*>("receiptPreview"), nullptr);
  EXPECT_FALSE(screen->acceptsReceiptDrop());

  // Another state later does not apply them again.
  runUntilFinished([this]() -> QCoro::Task<> { co_await viewModel().onIntent(expense_entry::UpdateAmount{7}); });
  // Gives the screen a turn to react to the new state; applying the data again would put 12500
  // back in place of 7.
  nextTurn();
  EXPECT_EQ(ready()->amount, 7);

  // An edit screen leaves the stored expense as it was.
  const qint64 id = insert(QStringLiteral("Kept"), 3000);
  expectLoaded_ = true;
  open({.editExpenseId = id, .parsedData = QVariant::fromValue(data)});
  // Nothing signals that the parsed data was ignored, so the test lets the event loop run before
  // looking at the form.
  nextTurn();
  nextTurn();
  EXPECT_EQ(ready()->store, "Kept");
  EXPECT_EQ(ready()->amount, 3000);
  // Written as a negated comparison so that an empty input source passes as well.
  EXPECT_FALSE(ready()->inputSource == ExpenseInputSource::scan);
}

TEST_F(EntryScreenReceiptTest, EachFailureIsToldAndLeavesTheFormAsItWas) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    QString message;
  };
  const std::vector<Case> cases = {
      {"recognition fails", [this] { recognizedText.reset(); }, QStringLiteral("영수증 텍스트 인식에 실패했습니다")},
      {"no text", [this] { recognizedText = QString(); }, QStringLiteral("영수증에서 텍스트를 찾을 수 없습니다")},
      {"no payment", [this] { payments.clear(); }, QStringLiteral("영수증 분석 결과를 가져올 수 없습니다")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases change shared fields, so both answers are restored before each one; otherwise the
    // failure of one case would carry into the next.
    recognizedText = QStringLiteral("text");
    payments = {payment()};
    c.setUp();
    open();
    // Started after the screen is open, so that the message looked for comes from the drop.
    LogCapture log;
    drop({image});
    EXPECT_EQ(messageText(), c.message);
    EXPECT_EQ(messageKind(), MessageBar::Kind::failure);
    EXPECT_TRUE(log.contains(c.message));
    EXPECT_EQ(ready()->amount, 0);
    EXPECT_TRUE(screen->droppedImagePath().isEmpty());
    EXPECT_TRUE(screen->acceptsReceiptDrop());  // the user may try another
  }
}

TEST_F(EntryScreenReceiptTest, ABusyServerOpensTheDialogAndNothingIsRetried) {
  busy = true;
  open();
  drop({image});
  EntryDialog* busyDialog = dialog("aiServerBusyDialog");
  ASSERT_NE(busyDialog, nullptr);
  // The analysis is held open by the dialog: the screen counts as analysing until the user
  // answers.
  EXPECT_TRUE(screen->isAnalyzing());
  press(busyDialog, QStringLiteral("Retry"));
  ASSERT_TRUE(runUntil([this] { return !screen->isAnalyzing(); }));
  // One text was sent before the dialog and none after it: Retry closes the dialog and ends the
  // analysis without a new request.
  EXPECT_EQ(sentTexts.size(), 1);
  EXPECT_EQ(ready()->amount, 0);
}

TEST_F(EntryScreenReceiptTest, TheOverlayFollowsTheDragAndTheDesktopRecogniserAlwaysFails) {
  // Has to be emptied before open(), or the screen would get the fakes installed by the
  // constructor.
  adjustServices = {};  // the services of the program: the desktop recogniser
  open();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(image)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(screen, &enter);
  auto* overlay = screen->findChild<ReceiptAnalysisOverlay*>();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->isVisible());
  EXPECT_EQ(overlay->text(), "영수증을 놓으면 자동으로 분석합니다");
  saveScreenshot(&window, QStringLiteral("entry_drop_overlay"));
  // Leaving without a drop hides the overlay and starts no analysis, so the drop below begins from
  // a fresh form.
  QDragLeaveEvent leave;
  QApplication::sendEvent(screen, &leave);
  EXPECT_FALSE(overlay->isVisible());

  drop({image});
  EXPECT_EQ(messageText(), "영수증 텍스트 인식에 실패했습니다");
  EXPECT_EQ(screen->findChild<QLabel*>("receiptPreview"), nullptr);
}

}  // namespace
}  // namespace brumelo::test
