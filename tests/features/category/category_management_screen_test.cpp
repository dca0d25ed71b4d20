/*
 * Drives the category management screen over a real ledger with clicks, keys, screen-reader
 * toggles and intents. The harness builds a view model and a screen on the fixture's container.
 * Input changes the model's state, the screen rebuilds its list and dialogs from it, and the tests
 * read the outcome from that state, the database, the message bar and the counted callbacks. A
 * rebuild replaces the rows and a finished dialog goes away, so widgets are fetched again after a
 * change, mostly after one turn of the event loop. The look test shows the same states in turn and
 * takes screenshots of them.
 */
#include "features/category/presentation/desktop_category_management_screen.h"

#include <QComboBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include "data/database.h"
#include "features/category/presentation/category_delete_dialog.h"
#include "features/category/presentation/category_edit_dialog.h"
#include "features/category/presentation/category_reorder_list.h"
#include "features/category/presentation/category_tile.h"
#include "l10n/category_gone_texts.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"
#include "support/look_case.h"
#include "support/look_checks.h"
#include "support/reader_checks.h"
#include "support/scoped_app_language.h"
#include "support/tab_chain.h"
#include "theme/app_theme.h"
#include "widgets/input_barrier.h"
#include "widgets/message_bar.h"

namespace brumelo {
namespace {

namespace cm = category_management;
using test::nextTurn;

// Used by both fixtures. It stands apart from the ledger because the look test brings a ledger of
// its own and opens the screen once for each window size.
struct CategoryScreenHarness {
  std::shared_ptr<CategoryManagementViewModel> model;
  std::unique_ptr<DesktopCategoryManagementScreen> screen;
  // Counts how often the screen told of a change. open() does not reset it, nor backs, so a test
  // that opens twice goes on counting.
  int dataChanges = 0;
  int backs = 0;

  // With `followsChanges` a change the screen tells of makes its view model read its categories
  // again, as the route's data-change listener does.
  void open(ProviderContainer& container, QSize size = {960, 640}, bool followsChanges = false) {
    model = makeCategoryManagementViewModel(container);
    screen = std::make_unique<DesktopCategoryManagementScreen>(
        model, CategoryManagementNavigation{.pop = [this] { ++backs; },
                                            .dataChanged =
                                                [this, followsChanges] {
                                                  ++dataChanges;
                                                  // Runs inside the callback, so the categories are
                                                  // read again before the screen gets on with whatever
                                                  // follows the callback.
                                                  if (followsChanges) model->followCategories();
                                                }});
    screen->resize(size);
    screen->show();
    nextTurn();
  }
  // Throws when the model is in another state than Loaded. It is a reference into the model, so a
  // test that compares before and after takes a copy.
  const cm::Loaded& loaded() const { return std::get<cm::Loaded>(model->state()); }
  // Looked up anew on each call, because a rebuild of the list replaces its tiles. The index
  // counts custom rows only; the built-in category is in defaultTiles().
  CategoryTile* tile(int i) const { return screen->customList()->tiles()[static_cast<size_t>(i)]; }
  // Sends the enter event straight to the row, so its buttons appear at once and the real mouse
  // pointer plays no part.
  static void hover(QWidget* widget) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(widget, &enter);
  }
};

class CategoryManagementScreenTest : public test::LedgerTest, protected CategoryScreenHarness {
 protected:
  // The ledger base is constructed first, so its container is ready here. Each test begins with
  // the screen open at 960 by 640 on the seeded categories.
  CategoryManagementScreenTest() { open(container()); }
};

TEST_F(CategoryManagementScreenTest, SeededCategoriesListSixCustomRowsAndOtherWithoutADeleteButton) {
  ASSERT_NE(screen->customList(), nullptr);
  EXPECT_EQ(screen->customList()->tiles().size(), 6u);
  ASSERT_EQ(screen->defaultTiles().size(), 1u);
  // The built-in category has no delete button at all, as opposed to the custom rows, whose
  // buttons are merely hidden until the pointer enters.
  EXPECT_EQ(screen->defaultTiles()[0]->deleteButton(), nullptr);
  EXPECT_FALSE(tile(0)->editButton()->isVisible());
  hover(tile(0));
  EXPECT_TRUE(tile(0)->editButton()->isVisible());
  EXPECT_TRUE(tile(0)->deleteButton()->isVisible());
}

TEST_F(CategoryManagementScreenTest, IconClicksNameANewCategoryUntilTheUserTypes) {
  screen->addButton()->click();
  CategoryEditDialog* dialog = screen->editDialog();
  ASSERT_NE(dialog, nullptr);
  // A new category starts with an icon already chosen, so it can be saved without a click in the
  // grid.
  EXPECT_EQ(dialog->selectedEmoji(), "restaurant");
  dialog->cells()[1]->click();
  EXPECT_EQ(dialog->nameField()->text(), "카페");
  dialog->cells()[20]->click();
  EXPECT_EQ(dialog->nameField()->text(), "여행");
  // Typing ends the automatic naming. The next icon click still changes the icon but leaves the
  // name alone.
  QTest::keyClicks(dialog->nameField(), "!");
  dialog->cells()[19]->click();
  EXPECT_EQ(dialog->nameField()->text(), "여행!");
  EXPECT_EQ(dialog->selectedEmoji(), "pets");
  dialog->saveButton()->click();
  nextTurn();
  EXPECT_EQ(screen->editDialog(), nullptr);
  // The new category goes in before the built-in one, which stays last: with seven seeded there
  // are now eight, and the new one is at index 6.
  EXPECT_EQ(loaded().categories[loaded().categories.size() - 2].name, "여행!");
  EXPECT_EQ(dataChanges, 1);
  ASSERT_NE(MessageBar::current(screen.get()), nullptr);
  EXPECT_EQ(MessageBar::current(screen.get())->kind(), MessageBar::Kind::success);
  // The fixture sets no language, and the messages are expected in English here although the icons
  // supply Korean names.
  EXPECT_EQ(MessageBar::current(screen.get())->text(), "Category added");
}

// A reader's Toggle on an icon chooses it as a click does: one icon is ticked, and the one saved.
// Toggled again, the chosen icon stays chosen.
TEST_F(CategoryManagementScreenTest, AnIconToggledByAReaderIsTheOneChosenAndSaved) {
  screen->addButton()->click();
  CategoryEditDialog* dialog = screen->editDialog();
  ASSERT_NE(dialog, nullptr);
  // Gathers every ticked cell and not just the first, so the comparisons also fail when two icons
  // are ticked at once.
  const auto ticked = [dialog] {
    QStringList names;
    for (CategoryIconCell* cell : dialog->cells()) {
      if (cell->isChecked()) names << cell->iconName();
    }
    return names;
  };
  CategoryIconCell* cafe = dialog->cells()[1];
  // The dialog and its cells go with the save.
  const QString cafeIcon = cafe->iconName();
  EXPECT_EQ(test::accessibleNameOf(cafe), "카페");
  ASSERT_TRUE(test::toggleAsReader(cafe));
  EXPECT_EQ(ticked(), QStringList{cafe->iconName()});
  EXPECT_EQ(dialog->selectedEmoji(), cafe->iconName());
  EXPECT_EQ(dialog->nameField()->text(), "카페");
  // An ordinary checkable button would untick here and leave the dialog without an icon.
  ASSERT_TRUE(test::toggleAsReader(cafe));
  EXPECT_EQ(ticked(), QStringList{cafe->iconName()});
  dialog->nameField()->setText(QStringLiteral("새 카페"));
  dialog->saveButton()->click();
  nextTurn();
  EXPECT_EQ(screen->editDialog(), nullptr);
  EXPECT_EQ(loaded().categories[loaded().categories.size() - 2].name, "새 카페");
  EXPECT_EQ(loaded().categories[loaded().categories.size() - 2].emoji, cafeIcon);
}

// The icon grid shows its columns whole beside its scroll bar, which does not scroll sideways.
TEST_F(CategoryManagementScreenTest, TheIconGridsColumnsFitBesideItsScrollBar) {
  // The geometry is only worth measuring once the window is shown and laid out.
  test::showActive(screen.get());
  screen->addButton()->click();
  CategoryEditDialog* dialog = screen->editDialog();
  ASSERT_NE(dialog, nullptr);
  nextTurn();
  auto* grid = dialog->findChild<QScrollArea*>();
  ASSERT_NE(grid, nullptr);
  for (CategoryIconCell* cell : dialog->cells()) {
    // The viewport is the area without the scroll bar, so the cell is mapped into its coordinates.
    // Only the right edge is compared, as rows further down may lie outside until they are
    // scrolled to.
    const QRect box(cell->mapTo(grid->viewport(), QPoint(0, 0)), cell->size());
    EXPECT_LE(box.right(), grid->viewport()->rect().right()) << cell->text().toStdString();
  }
}

TEST_F(CategoryManagementScreenTest, AnUnknownStoredIconMarksNoCellIsKeptOnSaveAndIconsNeverRename) {
  // Stores an icon that is not among the grid's names. The write goes past the model, so the
  // categories have to be loaded again before the row is opened.
  db().execute(QStringLiteral("UPDATE categories SET emoji = '📋' WHERE id = 'cafe'"));
  model->onIntent(cm::LoadCategories{});
  tile(1)->click();
  CategoryEditDialog* dialog = screen->editDialog();
  ASSERT_NE(dialog, nullptr);
  for (CategoryIconCell* cell : dialog->cells()) EXPECT_FALSE(cell->isChecked());
  dialog->saveButton()->click();
  nextTurn();
  // Saving without a click in the grid must not replace the unknown icon with a default one.
  EXPECT_EQ(db().queryFirst(QStringLiteral("SELECT emoji FROM categories WHERE id = 'cafe'"))->value("emoji"),
            SqlValue(QStringLiteral("📋")));
  tile(1)->click();
  const QString name = screen->editDialog()->nameField()->text();
  // For a category that exists, an icon click changes the icon alone, unlike in the add dialog,
  // where it also fills in the name.
  screen->editDialog()->cells()[0]->click();
  EXPECT_EQ(screen->editDialog()->nameField()->text(), name);
}

TEST_F(CategoryManagementScreenTest, ABlankNameIsRefusedInARedBarAndCancelShowsItAgain) {
  screen->addButton()->click();
  // Spaces alone count as blank, so the dialog stays open and nothing is stored.
  screen->editDialog()->nameField()->setText(QStringLiteral("   "));
  screen->editDialog()->saveButton()->click();
  nextTurn();
  ASSERT_NE(screen->editDialog(), nullptr);
  MessageBar* first = MessageBar::current(screen.get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), "Please enter a category name");
  EXPECT_EQ(first->kind(), MessageBar::Kind::failure);
  screen->editDialog()->cancelButton()->click();
  nextTurn();
  EXPECT_EQ(screen->editDialog(), nullptr);
  // The same sentence, but in another bar: closing the dialog puts up a new one and does not keep
  // the first.
  EXPECT_NE(MessageBar::current(screen.get()), first);
  EXPECT_EQ(MessageBar::current(screen.get())->text(), "Please enter a category name");
  EXPECT_EQ(dataChanges, 0);
}

TEST_F(CategoryManagementScreenTest, DeletingMovesExpensesToTheChosenCategory) {
  db().execute(QStringLiteral("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('s', 1, 'cafe', 0)"));
  // The row's buttons are hidden until the pointer enters, so a user has to hover before the
  // delete button can be clicked.
  hover(tile(1));
  tile(1)->deleteButton()->click();
  CategoryDeleteDialog* dialog = screen->deleteDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->targetChoice(), nullptr);
  // The built-in category is the preselected target. The test picks another one, so the result
  // below cannot come from the default.
  EXPECT_EQ(dialog->targetChoice()->currentData().toString(), "other");
  // Found by category id, which does not depend on the order or the language of the entries.
  dialog->targetChoice()->setCurrentIndex(dialog->targetChoice()->findData(QStringLiteral("food")));
  dialog->deleteButton()->click();
  nextTurn();
  EXPECT_EQ(screen->deleteDialog(), nullptr);
  EXPECT_EQ(db().queryFirst(QStringLiteral("SELECT categoryId FROM expenses"))->value("categoryId"), SqlValue("food"));
  EXPECT_EQ(screen->customList()->tiles().size(), 5u);
  EXPECT_EQ(dataChanges, 1);
}

// Each change is said in its message bar, which a reader hears as an alert with that sentence,
// also when telling of the change has the list read again before the bar shows.
TEST_F(CategoryManagementScreenTest, EachChangeIsHeardWithItsSentenceWhileTheListIsReadAgain) {
  // The constructor opened a screen that does not follow changes, so it is dropped and opened
  // again with following switched on.
  screen.reset();
  open(container(), {960, 640}, true);
  // The steps run in order on one ledger: the last one deletes the category the second one
  // renamed.
  const struct {
    const char* message;
    std::function<void()> act;
  } changes[] = {
      {"Category added",
       [this] {
         model->onIntent(cm::AddCategory{QStringLiteral("여행"), QStringLiteral("flight")});
       }},
      {"Category updated",
       [this] {
         model->onIntent(
             cm::UpdateCategory{QStringLiteral("cafe"), QStringLiteral("카페 2"), QStringLiteral("local_cafe")});
       }},
      {"Category deleted",
       [this] {
         // No move target is given; this test stores no expense that would need one.
         model->onIntent(cm::DeleteCategory{QStringLiteral("cafe"), std::nullopt});
       }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.message);
    // One recorder per step, set up before the change, so its list holds that step's sentence
    // alone. A sentence read out twice would fail the comparison as well.
    test::AlertRecorder alerts;
    change.act();
    nextTurn();
    ASSERT_NE(MessageBar::current(screen.get()), nullptr);
    EXPECT_EQ(MessageBar::current(screen.get())->text(), change.message);
    EXPECT_EQ(alerts.texts(), QStringList{change.message});
  }
  EXPECT_EQ(dataChanges, 3);
}

// A pull deleted the move target while the delete dialog stood open: the delete is refused with
// a sentence, and no expense moves into the category that is gone, nor does the category go.
TEST_F(CategoryManagementScreenTest, ADeleteIntoAMoveTargetAPullDeletedIsRefused) {
  // Declared before the language is changed, and scoped to this test.
  const test::ScopedAppLanguage language;
  AppLocalizations::setActive(QLocale(QStringLiteral("ja")));
  db().execute(QStringLiteral("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('s', 1, 'cafe', 0)"));
  hover(tile(1));
  tile(1)->deleteButton()->click();
  CategoryDeleteDialog* dialog = screen->deleteDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->targetChoice()->setCurrentIndex(dialog->targetChoice()->findData(QStringLiteral("food")));
  // Does what a pull would: it marks the category deleted in the database without telling the
  // model, so the open dialog still offers it.
  db().execute(QStringLiteral("UPDATE categories SET deleted_at = '2026-03-08T00:00:00.000' WHERE id = 'food'"));
  // Starts after the dialog has opened, so it hears only what the delete button brings about.
  test::AlertRecorder alerts;
  dialog->deleteButton()->click();
  nextTurn();
  // Both halves are checked, the expense and then the category, since moving the one and deleting
  // the other must happen together or not at all.
  EXPECT_EQ(db().queryFirst(QStringLiteral("SELECT categoryId FROM expenses"))->value("categoryId"), SqlValue("cafe"));
  EXPECT_TRUE(categoryService().getCategoryById(QStringLiteral("cafe")).has_value());
  ASSERT_NE(MessageBar::current(screen.get()), nullptr);
  EXPECT_EQ(MessageBar::current(screen.get())->text(), kMoveTargetGone(screen.get()));
  EXPECT_EQ(alerts.texts(), QStringList{kMoveTargetGone(screen.get())});
  // Nothing was stored, so nobody is told of a change.
  EXPECT_EQ(dataChanges, 0);
  // The list no longer offers the target that is gone.
  for (const Category& c : loaded().categories) EXPECT_NE(c.id, "food");
}

TEST_F(CategoryManagementScreenTest, TheProcessingLayerTakesEveryClickAndKey) {
  // Set directly, because a real operation would be over before the test could try the layer.
  model->setState(loaded().copyWith({.isProcessing = true}));
  ASSERT_NE(screen->processingLayer(), nullptr);
  InputBarrier* layer = screen->processingLayer();
  // A copy, not the reference loaded() gives, which would compare the state with itself.
  const cm::Loaded before = loaded();
  // What lies under the add button and under a row is the layer, which takes the clicks.
  for (QWidget* covered : {static_cast<QWidget*>(screen->addButton()), static_cast<QWidget*>(tile(0))}) {
    const QPoint centre = covered->mapToGlobal(covered->rect().center());
    // childAt() returns the topmost widget at the point, so this fails if the button or the row
    // lies above the layer.
    EXPECT_EQ(screen->childAt(screen->mapFromGlobal(centre)), layer);
    QTest::mouseClick(layer, Qt::LeftButton, {}, layer->mapFromGlobal(centre));
  }
  // Escape could otherwise leave the screen, which backs would count, and Tab could move the focus
  // to a widget under the layer.
  QTest::keyClick(layer, Qt::Key_Escape);
  QTest::keyClick(layer, Qt::Key_Tab);
  nextTurn();
  EXPECT_EQ(loaded(), before);
  EXPECT_EQ(backs, 0);
  model->setState(loaded().copyWith({.isProcessing = false}));
  EXPECT_EQ(screen->processingLayer(), nullptr);
}

TEST_F(CategoryManagementScreenTest, ALongPressThenDropAtTheEndReportsTheDropBeforeRemoval) {
  CategoryReorderList* list = screen->customList();
  // With no interval the long press fires on the next turn of the event loop, so the test need not
  // wait for the real delay.
  list->longPressTimer().setInterval(0);
  QTest::mousePress(tile(0), Qt::LeftButton, {}, QPoint(10, 10));
  nextTurn();
  ASSERT_TRUE(list->isDragging());
  // Five pixels below the last row. The point is worked out in the list's coordinates and mapped
  // into the first tile's, since the pressed tile goes on receiving the mouse events during the
  // drag.
  const QPoint below = tile(0)->mapFrom(list, QPoint(10, tile(5)->geometry().bottom() + 5));
  // Built by hand to carry the held left button: a move has no button of its own but reports those
  // that are down.
  QMouseEvent move(QEvent::MouseMove, below, tile(0)->mapToGlobal(below), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(tile(0), &move);
  QTest::mouseRelease(tile(0), Qt::LeftButton, {}, below);
  nextTurn();
  // The first row lands on index 5, the last custom place, and the rows behind it move up by one.
  EXPECT_EQ(loaded().categories[5].id, "food");
  EXPECT_EQ(loaded().categories[0].id, "cafe");
  EXPECT_EQ(screen->editDialog(), nullptr);  // the dropped row opened nothing
}

TEST_F(CategoryManagementScreenTest, CtrlDownMovesTheFocusedRowAndAPlainClickOpensItForEditing) {
  QTest::keyClick(tile(0), Qt::Key_Down, Qt::ControlModifier);
  nextTurn();
  EXPECT_EQ(loaded().categories[0].id, "cafe");
  EXPECT_EQ(loaded().categories[1].id, "food");
  // Fetched again after the move, so this is the row that now stands first, cafe, and not the one
  // that had the key press.
  QTest::mouseClick(tile(0), Qt::LeftButton);
  nextTurn();
  ASSERT_NE(screen->editDialog(), nullptr);
  EXPECT_EQ(screen->editDialog()->editing()->id, "cafe");
  QTest::keyClick(screen->editDialog(), Qt::Key_Escape);
  nextTurn();
  EXPECT_EQ(screen->editDialog(), nullptr);
}

// Keys on the rows and in the dialogs: Enter on a row's delete button asks to delete (it does not
// open the row), Enter presses a dialog's focused button or icon, and the focus comes back to the
// row's button after a dialog and after each rebuild of the list, the row moved by Ctrl+Down too.
TEST_F(CategoryManagementScreenTest, EnterPressesTheFocusedButtonAndTheFocusSurvivesEveryRebuild) {
  test::showActive(screen.get());
  // Asks for the focused widget afresh on each use, as the rebuilds below replace it.
  const auto focus = [] { return QApplication::focusWidget(); };
  tile(1)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(tile(1), Qt::Key_Tab);
  ASSERT_EQ(focus(), tile(1)->editButton());
  QTest::keyClick(tile(1)->editButton(), Qt::Key_Tab);
  ASSERT_EQ(focus(), tile(1)->deleteButton());
  QTest::keyClick(tile(1)->deleteButton(), Qt::Key_Return);
  nextTurn();
  EXPECT_EQ(screen->editDialog(), nullptr);
  ASSERT_NE(screen->deleteDialog(), nullptr);
  ASSERT_EQ(focus(), screen->deleteDialog()->cancelButton());  // the safe answer first
  QTest::keyClick(focus(), Qt::Key_Return);
  nextTurn();
  EXPECT_EQ(screen->deleteDialog(), nullptr);
  // The tile is looked up again, so this holds for a rebuilt row too.
  EXPECT_EQ(focus(), tile(1)->deleteButton());

  QTest::keyClick(tile(1)->deleteButton(), Qt::Key_Backtab);
  ASSERT_EQ(focus(), tile(1)->editButton());
  QTest::keyClick(tile(1)->editButton(), Qt::Key_Return);
  nextTurn();
  CategoryEditDialog* dialog = screen->editDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(focus(), dialog->nameField());
  // Takes the last icon that is not ticked, so that pressing Enter on it has to change the
  // selection.
  CategoryIconCell* other = nullptr;
  for (CategoryIconCell* cell : dialog->cells()) {
    if (!cell->isChecked()) other = cell;
  }
  ASSERT_NE(other, nullptr);
  other->setFocus(Qt::TabFocusReason);
  QTest::keyClick(other, Qt::Key_Return);
  EXPECT_EQ(dialog->selectedEmoji(), other->iconName());
  // Enter on an icon must choose it without also saving and closing the dialog.
  EXPECT_EQ(screen->editDialog(), dialog);
  dialog->nameField()->setFocus(Qt::TabFocusReason);
  dialog->nameField()->setText(QStringLiteral("Renamed"));
  // In the name field, by contrast, Enter saves.
  QTest::keyClick(dialog->nameField(), Qt::Key_Return);
  nextTurn();
  EXPECT_EQ(screen->editDialog(), nullptr);
  EXPECT_EQ(loaded().categories[1].name, "Renamed");
  EXPECT_EQ(focus(), tile(1)->editButton());  // the rebuilt row's

  tile(1)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(tile(1), Qt::Key_Down, Qt::ControlModifier);
  nextTurn();
  EXPECT_EQ(loaded().categories[2].name, "Renamed");
  // The focus goes with the category that moved from index 1 to 2; it does not stay at the old
  // place.
  EXPECT_EQ(focus(), tile(2));
}

TEST_F(CategoryManagementScreenTest, TabFollowsTheLayout) {
  AppTheme::apply(AppTheme::lightTheme());  // the rings the walk compares are the theme's
  test::showActive(screen.get());
  const test::TabWalk walk = test::walkTabChain(screen.get());
  EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join("\n").toStdString();
  // The add button is the last stop, after the rows.
  EXPECT_EQ(walk.names().last(), screen->addButton()->accessibleName());
}

// Does not open a screen in its constructor, because the test body does so for each size with its
// own ledger.
class CategoryManagementLookTest : public test::ThemedLookTest<>, protected CategoryScreenHarness {
 protected:
  test::ScopedAppLanguage language;
};

// A fresh ledger per case, in the case's language, with the hovered row, the icon grid, the
// delete dialog, the processing layer and the refusal of a delete shown in turn.
TEST_P(CategoryManagementLookTest, RowsDialogsAndTheProcessingLayer) {
  AppLocalizations::setActive(QLocale(GetParam().language));
  // A ledger as a local object, created after the language is set. The using lines make the
  // protected accessors callable from the test body, and the empty TestBody() is needed because
  // the test base class leaves it pure virtual.
  struct Ledger : test::LedgerTest {
    using LedgerTest::container;
    using LedgerTest::db;
    void TestBody() override {}
  } ledger;
  // Gives cafe an expense that the delete has to move somewhere.
  ledger.db().execute(
      QStringLiteral("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('s', 1, 'cafe', 0)"));
  // Both sizes share the ledger. The small one comes first and ends by marking food deleted, so
  // the large one opens without that category.
  for (QSize size : {QSize(960, 640), QSize(1600, 1000)}) {
    open(ledger.container(), size);
    const auto shot = [&](const char* what) {
      const QString name = QStringLiteral("category_management_%1_%2_%3x%4")
                               .arg(test::lookCaseName(GetParam()), QString::fromLatin1(what))
                               .arg(size.width())
                               .arg(size.height());
      // Lets the last change be laid out before the texts are checked and the picture is taken.
      nextTurn();
      EXPECT_EQ(test::emptyOrCut(screen.get()).join(" | ").toStdString(), "") << name.toStdString();
      test::saveScreenshot(screen.get(), name);
    };
    hover(tile(1));
    shot("hovered");
    screen->addButton()->click();
    shot("icon_grid");
    // Closes the dialog through the model, so that the delete dialog is next to open.
    model->onIntent(cm::CloseAddDialog{});
    tile(1)->deleteButton()->click();
    shot("delete_dialog");
    // Set while the delete dialog is open, so the picture shows the layer together with it.
    model->setState(loaded().copyWith({.isProcessing = true}));
    shot("processing");
    if (size == QSize(960, 640)) {
      // The refusal of a delete into a target a pull deleted meanwhile, in the message bar.
      model->setState(loaded().copyWith({.isProcessing = false}));
      // The dialog is opened afresh after the processing state is lifted. Food has to be chosen
      // while it is still offered, and only then marked deleted.
      model->onIntent(cm::CloseDeleteDialog{});
      tile(1)->deleteButton()->click();
      QComboBox* target = screen->deleteDialog()->targetChoice();
      target->setCurrentIndex(target->findData(QStringLiteral("food")));
      ledger.db().execute(
          QStringLiteral("UPDATE categories SET deleted_at = '2026-03-08T00:00:00.000' WHERE id = 'food'"));
      screen->deleteDialog()->deleteButton()->click();
      ASSERT_NE(MessageBar::current(screen.get()), nullptr);
      EXPECT_EQ(MessageBar::current(screen.get())->text(), kMoveTargetGone(screen.get()));
      shot("move_target_gone");
    }
    // The screen goes before the model, and both before the next open(). They are members of the
    // fixture while the ledger is local to this body, so left alone they would outlive the
    // container they were built on.
    screen.reset();
    model.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, CategoryManagementLookTest, test::allLookCases(), test::LookCaseNamer{});

}  // namespace
}  // namespace brumelo
