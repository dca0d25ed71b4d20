#pragma once
// The entry screen in a window over a fresh ledger, in English, with the answer it closes with
// recorded and helpers to type, pick and press as a user does.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "core/calendar.h"
#include "core/preference_store.h"
#include "core/providers/clock_provider.h"
#include "core/providers/shared_preferences_provider.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/domain/installment_service.h"
#include "features/expense_entry/presentation/desktop_expense_entry_screen.h"
#include "widgets/entry_dialog.h"
#include "features/expense_entry/presentation/expense_entry_services.h"
#include "features/expense_entry/presentation/expense_entry_view_model.h"
#include "services/expense_data_version.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"
#include "support/scoped_app_language.h"
#include "widgets/message_bar.h"

namespace brumelo::test {

class EntryScreenTest : public LedgerTest {
 protected:
  EntryScreenTest() {
    AppLocalizations::setActive(QLocale(QStringLiteral("en")));
    prefs_->setString(QStringLiteral("selected_currency"), QStringLiteral("KRW"));
    restart();
    window.resize(1000, 800);
  }
  // A new world over the same files, with the preference store, the clock stopped at kNow and
  // `extra`, so that nothing the screen shows depends on the day the test runs.
  void restart(std::vector<Override> extra = {}) {
    extra.push_back(sharedPreferencesProvider.overrideWithValue(prefs_));
    extra.push_back(clockProvider.overrideWithValue(Clock([] { return kNow; })));
    model_.reset();
    resetLedger(std::move(extra));
  }
  ~EntryScreenTest() override {
    delete screen.data();
    window.hide();
  }

  DesktopExpenseEntryScreen* open(ExpenseEntryScreenArguments arguments = {}) {
    delete screen.data();
    nextTurn();  // the closed screen's view model goes with it; the next screen gets a fresh one
    result.reset();
    model_ = makeExpenseEntryViewModel(container());
    ExpenseEntryServices services = makeExpenseEntryServices(container());
    if (adjustServices) adjustServices(services);
    screen = new DesktopExpenseEntryScreen(
        model_, std::move(services), std::move(arguments), [this](QVariant r) { result = std::move(r); },
        container().read(clockProvider), &window);
    screen->resize(window.size());
    screen->show();
    window.show();
    EXPECT_TRUE(runUntil([this] {
      if (viewModel().state().as<ExpenseEntryUiState::Error>()) return true;
      return ready() != nullptr && (!expectLoaded_ || ready()->editingExpenseId);
    }));
    return screen;
  }
  DesktopExpenseEntryScreen* view(qint64 id) {
    expectLoaded_ = true;
    return open({.viewExpenseId = id});
  }
  DesktopExpenseEntryScreen* edit(qint64 id) {
    expectLoaded_ = true;
    return open({.editExpenseId = id});
  }

  // The form of the screen last opened (a fresh one before the first).
  ExpenseEntryViewModel& viewModel() {
    if (!model_) model_ = makeExpenseEntryViewModel(container());
    return *model_;
  }
  const ExpenseEntryUiState::Ready* ready() { return viewModel().state().as<ExpenseEntryUiState::Ready>(); }
  std::shared_ptr<ExpenseRepository> repository() { return container().read(expenseRepositoryProvider); }
  int dataVersion() { return container().read(expenseDataVersionProvider); }

  template <class W = QWidget>
  W* find(const char* name) {
    auto* w = screen->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // The open dialog of that name, or null.
  EntryDialog* dialog(const char* name) {
    for (EntryDialog* d : window.findChildren<EntryDialog*>(QString::fromLatin1(name))) {
      if (d->isVisible()) return d;
    }
    return nullptr;
  }
  static void press(QWidget* dialog, const QString& text) {
    ASSERT_NE(dialog, nullptr) << text.toStdString();
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
      if (b->text() == text) {
        b->click();
        return;
      }
    }
    FAIL() << "no button " << text.toStdString();
  }
  static void escape(QWidget* target) { QTest::keyClick(target, Qt::Key_Escape); }

  void typeInto(const char* field, const QString& text) {
    auto* edit = find<QLineEdit>(field);
    edit->setFocus();
    // One key event per character with its text, so non-Latin text types as it would.
    for (const char32_t ch : text.toUcs4()) {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&ch, 1));
      QApplication::sendEvent(edit, &key);
    }
  }
  void pickCategory(const QString& id) {
    auto* combo = find<QComboBox>("categoryDropdown");
    const int index = combo->findText(categoryService().getNameSync(id));
    ASSERT_GE(index, 0) << id.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  // A new expense on kDay, 12,000 of food at "Cafe".
  void fillForm(const QString& amount = QStringLiteral("12,000원"), const QString& store = QStringLiteral("Cafe")) {
    runUntilFinished([this]() -> QCoro::Task<> { co_await viewModel().onIntent(expense_entry::SelectDate{kDay}); });
    typeInto("amountField", amount);
    pickCategory(QStringLiteral("food"));
    typeInto("storeField", store);
  }
  void save() {
    find<QPushButton>("saveButton")->click();
    nextTurn();
  }
  std::vector<Expense> rows() { return repository()->getAll().data(); }
  qint64 insert(const QString& store, double amount, const QDateTime& date = kDay) {
    Expense e;
    e.store = store;
    e.amount = amount;
    e.categoryId = QStringLiteral("food");
    e.date = date.toMSecsSinceEpoch();
    e.createdAt = e.updatedAt = date;
    return repository()->save(e).data();
  }
  // Three monthly rows of 33,333 / 33,333 / 33,334 at "TV", the first dated kDay; the first's id.
  qint64 insertSeries() {
    InstallmentService::SeriesArgs args;
    args.categoryId = QStringLiteral("food");
    args.firstDate = kDay;
    args.store = QStringLiteral("TV");
    args.totalAmount = 100000;
    args.months = 3;
    return container().read(installmentServiceProvider)->createAndSaveInstallmentExpenses(args).data();
  }
  QString messageText() {
    MessageBar* bar = MessageBar::current(&window);
    return bar ? bar->text() : QString();
  }
  std::optional<MessageBar::Kind> messageKind() {
    MessageBar* bar = MessageBar::current(&window);
    return bar ? std::optional(bar->kind()) : std::nullopt;
  }

  static inline const QDateTime kNow = calendar::localDateTime(2026, 3, 14, 9, 30);
  static inline const QDateTime kDay = calendar::localDateTime(2026, 3, 10, 12, 0);

  std::shared_ptr<PreferenceStore> prefs_ =
      std::make_shared<PreferenceStore>(support_.filePath(QStringLiteral("prefs.json")));
  ScopedAppLanguage language_;
  QWidget window;
  QPointer<DesktopExpenseEntryScreen> screen;
  std::shared_ptr<ExpenseEntryViewModel> model_;
  std::optional<QVariant> result;  // what the screen closed with; unset while open
  bool expectLoaded_ = false;
  // Changes the services of the screens opened from then on (a fake receipt reader, …).
  std::function<void(ExpenseEntryServices&)> adjustServices;
};

}  // namespace brumelo::test
