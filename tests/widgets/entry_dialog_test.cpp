// The in-window dialog as a screen awaits it: every way of answering ends the wait after the
// chosen action, the dialog can still be read then and is gone afterwards; a dialog nobody awaits
// goes by itself.
#include "widgets/entry_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/dialog_wait.h"
#include "support/event_loop.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {

enum class Answer { button, escape, beside };

void answer(EntryDialog* dialog, Answer how) {
  if (how == Answer::button) {
    dialog->card()->findChild<QPushButton*>()->click();
  } else if (how == Answer::escape) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog, &key);
  } else {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(dialog, &press);
  }
}

EntryDialog* makeDialog(QWidget* window, bool* acted) {
  auto* dialog = new EntryDialog(window, EntryDialog::Outside::closes);
  dialog->setTitle(QStringLiteral("제목"));
  dialog->addButton(QStringLiteral("확인"), EntryDialog::Button::filled, [acted] { *acted = true; });
  return dialog;
}

// The wait ends even when the event loop runs deletions before queued calls, as the program does.
TEST(EntryDialogTest, AWaitEndsForEveryAnswerAfterTheActionAndWhileTheDialogLives) {
  QWidget window;
  window.resize(800, 600);
  window.show();
  for (const Answer how : {Answer::button, Answer::escape, Answer::beside}) {
    bool acted = false;
    EntryDialog* dialog = makeDialog(&window, &acted);
    QPointer<EntryDialog> watch(dialog);
    std::optional<int> result;
    bool actedFirst = false;
    bool readable = false;
    auto wait = [&]() -> QCoro::Task<> {
      result = co_await openAndWait(dialog);
      actedFirst = acted;
      readable = !watch.isNull();
    };
    auto running = wait();
    test::nextTurn();
    answer(dialog, how);
    ASSERT_TRUE(test::runUntil([&] { return result.has_value(); })) << int(how);
    EXPECT_EQ(*result, how == Answer::button ? QDialog::Accepted : QDialog::Rejected) << int(how);
    EXPECT_EQ(actedFirst, how == Answer::button);
    EXPECT_TRUE(readable);
    EXPECT_TRUE(test::runUntil([&] { return watch.isNull(); })) << int(how);
  }
}

TEST(EntryDialogTest, ADialogNobodyAwaitsDeletesItselfOnceAnswered) {
  QWidget window;
  window.resize(800, 600);
  window.show();
  for (const Answer how : {Answer::button, Answer::escape, Answer::beside}) {
    bool acted = false;
    QPointer<EntryDialog> dialog = makeDialog(&window, &acted);
    dialog->open();
    answer(dialog, how);
    EXPECT_TRUE(test::runUntil([&] { return dialog.isNull(); })) << int(how);
    EXPECT_EQ(acted, how == Answer::button);
  }
}

// Qt forgets an in-window dialog's default button once the focus has been on another button; Enter
// in a field must still press the filled one, and never another.
TEST(EntryDialogTest, EnterInAFieldPressesTheFilledButtonAfterTheFocusPassedThroughOthers) {
  QWidget window;
  window.resize(800, 600);
  window.show();
  bool acted = false;
  bool cancelled = false;
  QPointer<EntryDialog> dialog = makeDialog(&window, &acted);
  auto* field = new QLineEdit(dialog->card());
  dialog->body()->addWidget(field);
  auto* cancel = dialog->addButton(QStringLiteral("취소"), EntryDialog::Button::text, [&] { cancelled = true; });
  dialog->open();
  test::nextTurn();
  cancel->setFocus(Qt::TabFocusReason);
  field->setFocus(Qt::TabFocusReason);
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_TRUE(acted);
  EXPECT_FALSE(cancelled);
  EXPECT_TRUE(test::runUntil([&] { return dialog.isNull(); }));
}

// Lines that wrap at the card's width get the height they need: none is squeezed onto the line
// above it or cut at the buttons.
TEST(EntryDialogTest, WrappedLinesGetTheHeightTheyTakeAtTheCardsWidth) {
  AppTheme::apply(AppTheme::lightTheme());
  QWidget window;
  window.resize(1000, 860);
  window.show();
  bool acted = false;
  QPointer<EntryDialog> dialog = makeDialog(&window, &acted);
  QList<QLabel*> lines;
  for (const char* text : {"All expense records will be deleted.", "This action cannot be undone!",
                           "This PC syncs with your phone. The records on the phone are not deleted and come back "
                           "to this PC at the next sync."}) {
    lines << EntryDialog::plainLabel(QString::fromLatin1(text), dialog->card());
    dialog->body()->addWidget(lines.back());
  }
  dialog->open();
  test::nextTurn();
  for (QLabel* line : lines) {
    EXPECT_GE(line->height(), line->heightForWidth(line->width())) << line->text().toStdString();
  }
  const QPushButton* button = dialog->card()->findChild<QPushButton*>();
  EXPECT_LE(lines.back()->geometry().bottom(), button->mapTo(dialog->card(), QPoint(0, 0)).y());
  dialog->reject();
}

// Screens bind Esc to their back button as a window shortcut. Qt asks the focused widget and its
// parents first (a shortcut override); with a dialog open the dialog claims Esc, so the key answers
// the dialog and the screen's shortcut does not fire. Without a dialog nobody claims it.
TEST(EntryDialogTest, EscInTheDialogIsClaimedBeforeTheWindowsShortcuts) {
  QWidget window;
  window.resize(800, 600);
  auto* outsideField = new QLineEdit(&window);
  window.show();
  bool acted = false;
  QPointer<EntryDialog> dialog = makeDialog(&window, &acted);
  auto* field = new QLineEdit(dialog->card());
  dialog->body()->addWidget(field);
  dialog->open();
  test::nextTurn();
  const auto claimed = [](QWidget* target) {
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
    override.ignore();
    QApplication::sendEvent(target, &override);
    return override.isAccepted();
  };
  EXPECT_TRUE(claimed(field));
  EXPECT_FALSE(claimed(outsideField));
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_FALSE(acted);
  EXPECT_TRUE(test::runUntil([&] { return dialog.isNull(); }));
}

}  // namespace
}  // namespace brumelo
