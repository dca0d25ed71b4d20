// What a screen reader hears of the screens, heard where a reader hears it: on the accessibility
// bus, through Qt's own bridge, by a client of the bus built on libatspi (bus_reader.h).
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "bus_reader.h"
#include "features/account/presentation/session_timer_widget.h"
#include "features/account/session_screen_fixture.h"
#include "features/expense_entry/entry_screen_fixture.h"
#include "support/reader_checks.h"
#include "support/tab_chain.h"
#include "widgets/accessible_role.h"
#include "widgets/alert_announcer.h"
#include "widgets/button_availability.h"
#include "widgets/message_bar.h"

namespace brumelo::test {
namespace {

const QString kNameChanged = QStringLiteral("object:property-change:accessible-name");

// The program's reader with nothing heard yet: what earlier steps sent has come and is forgotten.
BusReader& quietReader() {
  BusReader& reader = BusReader::shared();
  EXPECT_TRUE(reader.settle());
  reader.forget();
  return reader;
}

// Whether the program's reader listens on the bus, and why not.
::testing::AssertionResult readerStarted() {
  BusReader& reader = BusReader::shared();
  if (reader.started()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << reader.why().toStdString();
}

using ReaderBusTimerTest = SessionScreenTest;

// The focused Extend counts its rest down on screen; a reader on it hears no new name on each
// tick, while the compact form's name, which says the time left, is heard as it changes.
TEST_F(ReaderBusTimerTest, TheFocusedExtendHearsNoNewNameOnEachTickOfItsCountdown) {
  ASSERT_TRUE(readerStarted());
  setLanguage(QLocale::English);
  session_->setState(activeFor(30 * 60));
  auto* timer = new SessionTimerWidget(screenModel(), true, &window_);
  timer->setGeometry(0, 0, 220, 40);
  timer->show();
  showActive(&window_);
  auto* extend = timer->findChild<QAbstractButton*>(QStringLiteral("sessionTimerExtend"));
  extend->setFocus(Qt::TabFocusReason);
  extend->click();
  ASSERT_TRUE(eventually([&] { return session_->calls.size() == 1 && !isButtonAvailable(extend); }));  // resting
  ASSERT_EQ(QApplication::focusWidget(), extend);

  BusReader& reader = quietReader();
  for (int i = 0; i < 6; ++i) {  // three seconds, ticking twice a second
    now_ = now_.addMSecs(500);
    ticks_.fire();
  }
  ASSERT_TRUE(reader.settle());
  EXPECT_EQ(reader.heardOf(extend, kNameChanged).size(), 0) << reader.transcript().toStdString();

  timer->setExtended(false);
  QAbstractButton* compact = timer->findChild<QAbstractButton*>(QStringLiteral("sessionTimerCompact"));
  compact->setFocus(Qt::TabFocusReason);
  reader.settle();
  reader.forget();
  now_ = now_.addMSecs(1000);
  ticks_.fire();
  ASSERT_TRUE(reader.settle());
  const QList<HeardEvent> names = reader.heardOf(compact, kNameChanged);
  ASSERT_EQ(names.size(), 1) << reader.transcript().toStdString();
  EXPECT_EQ(names.front().name, "Extend in 4:56");
}

using ReaderBusEntryTest = EntryScreenTest;

// A save refused because the row changed elsewhere: the panel that says why comes into view as an
// alert with the sentence, as a message bar does.
TEST_F(ReaderBusEntryTest, TheRefusalOfAStaleSaveIsHeardAsAnAlertWithItsSentence) {
  ASSERT_TRUE(readerStarted());
  const qint64 id = insert("Cafe", 12000);
  edit(id);
  showActive(&window);
  Expense newer = repository()->getById(id).data().value();
  newer.amount = 50000;
  ASSERT_TRUE(repository()->update(newer).isSuccess());
  typeInto("storeField", QStringLiteral(" Latte"));
  BusReader& reader = quietReader();
  save();
  const QString why = QStringLiteral(
      "This expense was changed elsewhere in the meantime, so it was not saved. It now shows what is stored.");
  EXPECT_TRUE(reader.waitFor([&](const HeardEvent& event) { return event.isAlertShown(why); }));
}

// Kit pieces in a window of their own, shown and active.
class ReaderBusKitTest : public ::testing::Test {
 protected:
  ReaderBusKitTest() {
    window_.resize(600, 400);
    new QHBoxLayout(&window_);
  }
  void show() { showActive(&window_); }

  QWidget window_;
};

// A panel whose sentence changes while it is shown is heard again with the new one.
TEST_F(ReaderBusKitTest, AnErrorPanelIsHeardAsAnAlertWithEachNewSentence) {
  ASSERT_TRUE(readerStarted());
  auto* box = new QFrame;
  auto* label = new QLabel(box);
  (new QHBoxLayout(box))->addWidget(label);
  box->hide();
  window_.layout()->addWidget(box);
  show();
  BusReader& reader = quietReader();
  showAlertText(box, label, QStringLiteral("카테고리가 삭제되어 저장하지 않았습니다."));
  EXPECT_TRUE(reader.waitFor(
      [](const HeardEvent& event) { return event.isAlertShown(QStringLiteral("카테고리가 삭제되어 저장하지 않았습니다.")); }));
  showAlertText(box, label, QStringLiteral("금액을 입력해 주세요."));
  EXPECT_TRUE(
      reader.waitFor([](const HeardEvent& event) { return event.isAlertShown(QStringLiteral("금액을 입력해 주세요.")); }));
}

TEST_F(ReaderBusKitTest, AMessageBarIsHeardAsAnAlert) {
  ASSERT_TRUE(readerStarted());
  show();
  BusReader& reader = quietReader();
  MessageBar::show(&window_, QStringLiteral("저장되었습니다"));
  EXPECT_TRUE(reader.waitFor([](const HeardEvent& event) { return event.isAlertShown(QStringLiteral("저장되었습니다")); }));
}

// One chip of a set, focused, is heard as a radio button with its text, checked.
TEST_F(ReaderBusKitTest, AChipAmongChipsIsHeardAsARadioButton) {
  ASSERT_TRUE(readerStarted());
  QList<QPushButton*> chips;
  for (const char* text : {"전체", "카페", "식비"}) {
    auto* chip = new QPushButton(QString::fromUtf8(text));
    chip->setCheckable(true);
    readAsOption(chip);
    window_.layout()->addWidget(chip);
    chips << chip;
  }
  chips[1]->setChecked(true);
  show();
  BusReader& reader = quietReader();
  chips[1]->setFocus(Qt::TabFocusReason);
  const QString path = BusReader::pathOf(chips[1]);
  EXPECT_TRUE(reader.waitFor([&](const HeardEvent& event) {
    return event.path == path && event.type == QLatin1String("object:state-changed:focused") && event.detail1 == 1;
  }));
  const QList<HeardEvent> focus = reader.heardOf(chips[1], QStringLiteral("object:state-changed:focused"));
  ASSERT_FALSE(focus.isEmpty());
  EXPECT_EQ(focus.back().role, "radio button");
  EXPECT_EQ(focus.back().name, "카페");
}

// A check box a reader ticks with its Toggle action is heard checked, and unticked again.
TEST_F(ReaderBusKitTest, ACheckBoxToggledByAReaderIsHeard) {
  ASSERT_TRUE(readerStarted());
  auto* box = new QCheckBox(QStringLiteral("예산에서 제외"));
  window_.layout()->addWidget(box);
  show();
  box->setFocus(Qt::TabFocusReason);
  BusReader& reader = quietReader();
  const QString path = BusReader::pathOf(box);
  for (const int checked : {1, 0}) {
    ASSERT_TRUE(toggleAsReader(box));
    EXPECT_TRUE(reader.waitFor([&](const HeardEvent& event) {
      return event.path == path && event.type == QLatin1String("object:state-changed:checked") &&
             event.detail1 == checked && event.role == QLatin1String("check box") &&
             event.name == QStringLiteral("예산에서 제외");
    })) << checked << "\n" << reader.transcript().toStdString() << "\n" << path.toStdString();
  }
}

}  // namespace
}  // namespace brumelo::test
