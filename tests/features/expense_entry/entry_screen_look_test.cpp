// Renders the entry screen and its dialogs offscreen in each language and theme and checks that
// nothing that should carry text is empty or cut. With BRUMELO_SCREENSHOT_DIR set, the renders are
// saved there as PNG files to look at.
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "core/currency/currency_providers.h"
#include "data/default_categories.h"
#include "features/expense/domain/installment_service.h"
#include "features/expense_entry/entry_screen_fixture.h"
#include "features/expense_entry/presentation/entry_screen_dialogs.h"
#include "features/expense_entry/presentation/expense_entry_dialogs.h"
#include "support/look_checks.h"
#include "support/reader_checks.h"
#include "support/tab_chain.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {

struct EntryLookCase {
  const char* language;
  bool dark;
};

class EntryScreenLookTest : public test::EntryScreenTest, public ::testing::WithParamInterface<EntryLookCase> {
 protected:
  EntryScreenLookTest() {
    AppLocalizations::setActive(QLocale(QString::fromLatin1(GetParam().language)));
    AppTheme::apply(GetParam().dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
  }
  ~EntryScreenLookTest() override { AppTheme::apply(AppTheme::lightTheme()); }

  // Checks the window as it is shown and saves it under `name`.
  void look(const QString& name) {
    test::nextTurn();
    EXPECT_EQ(test::emptyOrCut(&window).join(" | ").toStdString(), "") << name.toStdString();
    save(window.grab().toImage(), name);
  }
  void save(const QImage& image, const QString& name) {
    EXPECT_FALSE(image.isNull());
    const QString directory = qEnvironmentVariable("BRUMELO_SCREENSHOT_DIR");
    if (directory.isEmpty()) return;
    QDir().mkpath(directory);
    image.save(QDir(directory).filePath(
        QStringLiteral("entry_%1_%2_%3.png")
            .arg(QString::fromLatin1(GetParam().language), GetParam().dark ? "dark" : "light", name)));
  }
  void closeDialogs() {
    for (EntryDialog* d : window.findChildren<EntryDialog*>()) d->done(QDialog::Rejected);
    test::nextTurn();
  }
};

TEST_P(EntryScreenLookTest, ModesAndDialogsRenderWithTheirTexts) {
  const CurrencyFormatter fmt = container().read(currencyFormatterProvider);
  open();
  fillForm(QStringLiteral("100000"), QStringLiteral("스타벅스 <b>강남</b>"));
  look("add");
  for (const QSize size : {QSize(960, 640), QSize(1440, 900), QSize(1000, 800)}) {  // smallest, large, back
    window.resize(size);
    screen->resize(size);
    look(QStringLiteral("add_%1x%2").arg(size.width()).arg(size.height()));
  }
  find<QPushButton>("installmentChip")->click();
  dialog("installmentPicker")->findChild<QPushButton*>("monthChip3")->click();
  look("installment_picker");
  closeDialogs();
  EntryScreenDialogs::showDatePicker(screen, kDay.date(), QDate(2020, 1, 1), QDate(2026, 4, 30), [](QDate) {});
  look("date_picker");
  closeDialogs();
  EntryScreenDialogs::showDuplicateWarningDialog(screen, QStringLiteral("행복카페 / 5,600원 / 3/7 (유사도: 100%)"), {},
                                                 {});
  look("duplicate_warning");
  closeDialogs();

  const qint64 first = insertSeries();
  view(first);
  look("view");
  edit(first);
  look("edit");
  // Saved after the row changed under it: the row as it is now, and why nothing was written.
  Expense paidOff = repository()->getById(first).data().value();
  paidOff.amount = 100000;
  paidOff.isEarlyPayoff = true;
  ASSERT_TRUE(repository()->update(paidOff).isSuccess());
  find<QPushButton>("saveButton")->click();
  look("edit_changed_meanwhile");
  edit(first);

  ExpenseEntryDialogs::showEarlyPayoffDialog(screen, fmt, 1, {}, {33333, 66667, 2, 100000}, "TV", 3);
  look("early_payoff");
  closeDialogs();
  ExpenseEntryDialogs::showInstallmentScopeDialog(screen, {}, {});
  look("installment_scope");
  closeDialogs();
  ExpenseEntryDialogs::showInstallmentEditBlockedDialog(screen, {});
  look("installment_edit_blocked");
  closeDialogs();
  ExpenseEntryDialogs::showFixedExpenseDeleteDialog(screen, {}, {});
  look("fixed_expense_delete");
  closeDialogs();
  ExpenseEntryDialogs::showInstallmentDeleteDialog(screen, fmt, {3, 100002, 33334}, {}, "TV", 3);
  look("installment_delete");
  closeDialogs();
  // A pasted store of any length or shape stays inside the card.
  const QString longStore = QString(1000, QChar(u'가')) + QStringLiteral("\n😀");
  ExpenseEntryDialogs::showInstallmentDeleteDialog(screen, fmt, {1, 100002, std::nullopt}, {}, longStore, 3);
  look("installment_delete_long_store");
  closeDialogs();
  EntryScreenDialogs::showDuplicateWarningDialog(screen, longStore + QStringLiteral(" / 5,600원 / 3/7 (유사도: 100%)"),
                                                 {}, {});
  look("duplicate_warning_long_store");
  closeDialogs();
  ExpenseEntryDialogs::showUnlinkFixedExpenseWarningDialog(screen, {}, {});
  look("unlink_warning");
  closeDialogs();
  ExpenseEntryDialogs::showFixedExpenseChangeDialog(
      screen, FixedExpenseChangeInfo::FieldsChanged{"넷플릭스", true, true, false, true}, fmt, {});
  look("fixed_expense_change");
  closeDialogs();
  EntryScreenDialogs::showDeleteConfirmDialog(screen, {});
  look("delete_confirm");
  closeDialogs();
  EntryScreenDialogs::showBudgetExclusionConfirmDialog(screen, "Rent", true, {}, {});
  look("budget_exclusion");
  closeDialogs();

  // Paid off from a screen read before a payoff elsewhere: the row as stored now, and why; deleted
  // from a screen whose row went meanwhile: why, in the message bar.
  db().execute("DELETE FROM expenses");
  const qint64 series = insertSeries();
  view(series);
  ASSERT_TRUE(repository()
                  ->completeEarlyPayoff(1, repository()->getById(series).data()->installmentGroupId.value())
                  .isSuccess());
  find<QPushButton>("payOffChip")->click();
  look("view_paid_off_meanwhile");
  const qint64 single = insert(QStringLiteral("Cafe"), 3000);
  view(single);
  ASSERT_TRUE(repository()->remove(single).isSuccess());
  find<QPushButton>("deleteButton")->click();
  EntryDialog* ask = dialog("deleteConfirmDialog");
  ASSERT_NE(ask, nullptr);
  QPushButton* confirm = nullptr;
  for (QPushButton* button : ask->findChildren<QPushButton*>()) {
    if (button->property("styleRole").toString().contains(QStringLiteral("danger"))) confirm = button;
  }
  ASSERT_NE(confirm, nullptr);
  confirm->click();
  look("view_deleted_meanwhile");
}

TEST_P(EntryScreenLookTest, TheReceiptBesideTheFormAndTheDropOverlay) {
  const QString image = support_.filePath(QStringLiteral("receipt.png"));
  QImage picture(120, 240, QImage::Format_RGB32);
  picture.fill(Qt::lightGray);
  picture.save(image);
  for (const QSize size : {QSize(960, 640), QSize(1600, 1000)}) {
    window.resize(size);
    open({.imagePath = image});
    screen->resize(size);
    look(QStringLiteral("receipt_preview_%1x%2").arg(size.width()).arg(size.height()));
  }
  open();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(image)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(screen, &enter);
  look(QStringLiteral("drop_overlay"));
  QDragLeaveEvent leave;
  QApplication::sendEvent(screen, &leave);
}

// The category drop-down opened from the keyboard, as a user who tabbed to it does: the seven
// categories a new ledger has in the case's language, "other" last, each row whole and nothing to
// scroll.
TEST_P(EntryScreenLookTest, TheCategoryListShowsEveryCategoryWhole) {
  const QString language = QString::fromLatin1(GetParam().language);
  for (const DefaultCategory& seeded : defaultCategoriesForLanguage(language)) {
    Category category = *expenseDatabase().getCategoryById(QString::fromLatin1(seeded.id));
    category.name = seeded.name;
    expenseDatabase().updateCategory(category);
  }
  categoryService().setCache(expenseDatabase().getAllCategories());
  open();
  test::showActive(&window);
  auto* combo = find<QComboBox>("categoryDropdown");
  combo->setFocus(Qt::TabFocusReason);
  QTest::keyClick(combo, Qt::Key_F4);
  test::nextTurn();
  ASSERT_EQ(combo->count(), 7);
  EXPECT_EQ(combo->itemText(6), defaultCategoriesForLanguage(language).back().name);
  EXPECT_EQ(test::openListFaults(combo).join("\n").toStdString(), "");
  // The list is a window of its own: drawn over the form where it opened.
  QWidget* list = combo->view()->parentWidget();
  QImage image = window.grab().toImage();
  QPainter painter(&image);
  painter.drawPixmap(window.mapFromGlobal(list->mapToGlobal(QPoint(0, 0))), list->grab());
  painter.end();
  save(image, QStringLiteral("category_list"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  test::nextTurn();
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), combo);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, EntryScreenLookTest,
                         ::testing::Values(EntryLookCase{"ko", false}, EntryLookCase{"ja", false},
                                           EntryLookCase{"en", false}, EntryLookCase{"ko", true},
                                           EntryLookCase{"ja", true}, EntryLookCase{"en", true}));

}  // namespace
}  // namespace brumelo
