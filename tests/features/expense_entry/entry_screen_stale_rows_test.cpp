// A looked-at expense that changed or went elsewhere since the screen read it: a delete or an
// early payoff from the screen says so in the interface's language, the payoff shows the row as
// it is stored now, and the sentence why nothing was written is heard as an alert.
#include <QFrame>
#include <QLabel>

#include "features/expense_entry/entry_screen_fixture.h"
#include "support/reader_checks.h"

namespace brumelo {
namespace {

using test::EntryScreenTest;
using test::nextTurn;

struct LanguageCase {
  const char* language;
  const char* deleteButton;
  QString deletedMeanwhile;
  QString changedMeanwhile;
};

const std::vector<LanguageCase> kLanguages = {
    {"ko", "삭제", QStringLiteral("그사이 다른 곳에서 이 지출이 삭제되었습니다."),
     QStringLiteral("그사이 다른 곳에서 이 지출이 바뀌어 저장하지 않았습니다. 지금 저장된 내용을 보여 드립니다.")},
    {"ja", "削除", QStringLiteral("この支出はその間に別の場所で削除されました。"),
     QStringLiteral("この支出はその間に別の場所で変更されたため、保存しませんでした。現在の内容を表示しています。")},
    {"en", "Delete", QStringLiteral("This expense was deleted elsewhere in the meantime."),
     QStringLiteral("This expense was changed elsewhere in the meantime, so it was not saved. It now shows what is "
                    "stored.")},
};

TEST_F(EntryScreenTest, ADeleteFromAScreenWhoseRowWasDeletedElsewhereSaysSoInTheInterfaceLanguage) {
  for (const LanguageCase& c : kLanguages) {
    SCOPED_TRACE(c.language);
    AppLocalizations::setActive(QLocale(QString::fromLatin1(c.language)));
    const qint64 id = insert("Cafe", 3000);
    view(id);
    ASSERT_TRUE(repository()->remove(id).isSuccess());  // another screen, or a pull
    find<QPushButton>("deleteButton")->click();
    press(dialog("deleteConfirmDialog"), QString::fromUtf8(c.deleteButton));
    EXPECT_EQ(messageText(), c.deletedMeanwhile);
    EXPECT_EQ(messageKind(), MessageBar::Kind::failure);
    EXPECT_FALSE(result.has_value());
  }
}

TEST_F(EntryScreenTest, AnEarlyPayoffFromAScreenWhoseSeriesWasPaidOffElsewhereShowsTheRowAsStored) {
  for (const LanguageCase& c : kLanguages) {
    SCOPED_TRACE(c.language);
    AppLocalizations::setActive(QLocale(QString::fromLatin1(c.language)));
    db().execute("DELETE FROM expenses");
    const qint64 first = insertSeries();
    view(first);
    const QString group = repository()->getById(first).data()->installmentGroupId.value();
    ASSERT_TRUE(repository()->completeEarlyPayoff(1, group).isSuccess());  // paid off elsewhere
    const test::AlertRecorder alerts;
    find<QPushButton>("payOffChip")->click();
    nextTurn();
    EXPECT_EQ(dialog("earlyPayoffDialog"), nullptr);
    EXPECT_TRUE(find<QFrame>("errorBox")->isVisible());
    EXPECT_EQ(find<QLabel>("errorBoxText")->text(), c.changedMeanwhile);
    EXPECT_EQ(alerts.texts(), QStringList{c.changedMeanwhile});
    EXPECT_EQ(find<QLineEdit>("amountField")->text(), QStringLiteral("100000"));  // the whole purchase now
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_FALSE(result.has_value());
  }
}

// A save refused because the row changed elsewhere tells why in the form's panel, heard as an
// alert wherever the focus is; drawing the same form again says nothing more.
TEST_F(EntryScreenTest, TheRefusalOfAStaleSaveIsAnAlert) {
  const qint64 id = insert("Cafe", 12000);
  edit(id);
  Expense newer = repository()->getById(id).data().value();
  newer.amount = 50000;
  ASSERT_TRUE(repository()->update(newer).isSuccess());
  const test::AlertRecorder alerts;
  typeInto("storeField", QStringLiteral(" Latte"));
  save();
  const QString why = kLanguages.back().changedMeanwhile;
  EXPECT_EQ(alerts.texts(), QStringList{why});
  // What appears is the panel, which a reader takes for an alert as it does a message bar.
  ASSERT_EQ(alerts.objects().size(), 1);
  EXPECT_EQ(alerts.objects().front(), find<QFrame>("errorBox"));
  QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(find<QFrame>("errorBox"));
  EXPECT_EQ(panel->role(), QAccessible::AlertMessage);
  EXPECT_EQ(panel->text(QAccessible::Name), why);
  typeInto("storeField", QStringLiteral("s"));
  EXPECT_EQ(alerts.texts(), QStringList{why});
}

}  // namespace
}  // namespace brumelo
