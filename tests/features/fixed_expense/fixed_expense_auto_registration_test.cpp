#include "features/fixed_expense/domain/fixed_expense_auto_registration_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/calendar.h"
#include "core/providers/clock_provider.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/data/fixed_expense_repository_provider.h"
#include "core/time_text.h"
#include "features/fixed_expense/domain/fixed_expense_registration_hold.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

// The ledger's repository, whose updates can be made to fail.
class StampFailingRepository : public FixedExpenseRepository {
 public:
  explicit StampFailingRepository(std::shared_ptr<FixedExpenseRepository> inner) : inner_(std::move(inner)) {}
  bool failUpdates = false;

  Result<std::vector<FixedExpense>> getAll() override { return inner_->getAll(); }
  Result<std::vector<FixedExpense>> getActiveOnly() override { return inner_->getActiveOnly(); }
  Result<std::optional<FixedExpense>> getById(const QString& id) override { return inner_->getById(id); }
  Result<Unit> save(const FixedExpense& f) override { return inner_->save(f); }
  Result<Unit> update(const FixedExpense& f) override {
    if (failUpdates) return Result<Unit>::failure("Failed to update fixed expense");
    return inner_->update(f);
  }
  Result<Unit> remove(const QString& id) override { return inner_->remove(id); }
  Result<qint64> getTotalActiveAmount() override { return inner_->getTotalActiveAmount(); }
  Result<qint64> getTotalAllActiveAmount() override { return inner_->getTotalAllActiveAmount(); }
  Result<int> moveCategory(const QString& from, const QString& to) override { return inner_->moveCategory(from, to); }

 private:
  std::shared_ptr<FixedExpenseRepository> inner_;
};

class FixedExpenseAutoRegistrationTest : public test::LedgerTest {
 protected:
  QDateTime now = calendar::localDateTime(2026, 3, 10, 9, 0);
  // The ledger writes its rows' times by the same clock as the registration.
  bool clocked = (resetLedger({clockProvider.overrideWithValue(Clock([this] { return now; }))}), true);
  std::shared_ptr<ExpenseRepository> expenses = container().read(expenseRepositoryProvider);
  std::shared_ptr<StampFailingRepository> fixedExpenses =
      std::make_shared<StampFailingRepository>(container().read(fixedExpenseRepositoryProvider));
  FixedExpenseAutoRegistrationService registration{fixedExpenses, expenses, container().read(categoryServiceProvider),
                                                   [this] { return now; }};
  FixedExpenseService service{fixedExpenses, expenses, container().read(categoryServiceProvider),
                              [this] { return now; }};

  FixedExpense add(FixedExpenseService::AddArgs args) { return service.addFixedExpense(args).data(); }

  std::vector<Expense> linkedTo(const FixedExpense& f) {
    std::vector<Expense> out;
    const auto all = expenses->getAll();
    for (const Expense& e : all.data()) {
      if (e.fixedExpenseId == f.id) out.push_back(e);
    }
    return out;
  }
  std::optional<int> stampOf(const FixedExpense& f) { return fixedExpenses->getById(f.id).data()->lastRegisteredMonth; }
  std::vector<QString> liveCloudIdsOf(const FixedExpense& f) {
    std::vector<QString> out;
    for (const Row& row : db().query("SELECT cloud_id FROM expenses WHERE fixed_expense_id = ? AND deleted_at IS NULL "
                                     "ORDER BY id",
                                     {f.id})) {
      out.push_back(row.value("cloud_id").text().value_or(QString()));
    }
    return out;
  }
  // The phone's registration of `f` as a pull stores it: straight into the ledger, never pushed;
  // changed at `updatedAt` (none: never changed since).
  void pulledRegistration(const FixedExpense& f, const QString& cloudId, qint64 date, const QDateTime& createdAt,
                          const std::optional<QDateTime>& updatedAt = std::nullopt) {
    db().execute(
        "INSERT INTO expenses (store, amount, categoryId, date, is_fixed_expense, fixed_expense_id, created_at, "
        "updated_at, cloud_id) VALUES (?, ?, 'other', ?, 1, ?, ?, ?, ?)",
        {f.name, static_cast<double>(f.amount), date, f.id, formatTimeText(createdAt),
         formatTimeText(updatedAt.value_or(createdAt)), cloudId});
  }
};


qint64 midnight(int year, int month, int day) { return calendar::localDateTime(year, month, day).toMSecsSinceEpoch(); }

TEST_F(FixedExpenseAutoRegistrationTest, RegistersEachActiveFixedExpenseOncePerMonth) {
  const FixedExpense rent =
      add({.name = "월세", .amount = 500000, .paymentDay = 25, .categoryId = "food", .isExcludedFromBudget = false});
  const FixedExpense noCategory = add({.name = "구독", .amount = 9900, .paymentDay = 3});
  const FixedExpense paused = add({.name = "헬스", .amount = 50000, .paymentDay = 1});
  ASSERT_TRUE(service.toggleActive(paused.id).isSuccess());
  const FixedExpense enteredThisMonth =
      add({.name = "통신", .amount = 1, .paymentDay = 2, .lastRegisteredMonth = 202603});
  // Deleting the category leaves the id behind on the fixed expense.
  const FixedExpense orphan = add({.name = "보험", .amount = 70000, .paymentDay = 10, .categoryId = "transport"});
  db().execute("DELETE FROM categories WHERE id = 'transport'");

  EXPECT_EQ(registration.registerMonthlyFixedExpenses().data(), 3);
  EXPECT_EQ(registration.registerMonthlyFixedExpenses(), Result<int>::success(0));

  const auto rentRows = linkedTo(rent);
  ASSERT_EQ(rentRows.size(), 1u);
  EXPECT_EQ(rentRows[0].store, "월세");
  EXPECT_EQ(rentRows[0].amount, 500000.0);
  EXPECT_EQ(rentRows[0].categoryId, "food");
  EXPECT_EQ(rentRows[0].date, midnight(2026, 3, 25));  // a day still to come is registered at once
  EXPECT_TRUE(rentRows[0].isFixedExpense);
  EXPECT_FALSE(rentRows[0].isExcludedFromBudget);
  EXPECT_EQ(stampOf(rent), 202603);

  ASSERT_EQ(linkedTo(noCategory).size(), 1u);
  EXPECT_EQ(linkedTo(noCategory)[0].categoryId, "other");
  EXPECT_TRUE(linkedTo(noCategory)[0].isExcludedFromBudget);
  ASSERT_EQ(linkedTo(orphan).size(), 1u);
  EXPECT_EQ(linkedTo(orphan)[0].categoryId, "other");
  EXPECT_TRUE(linkedTo(paused).empty());
  EXPECT_TRUE(linkedTo(enteredThisMonth).empty());

  // Resumed later in the month, the paused one is registered for this month.
  ASSERT_TRUE(service.toggleActive(paused.id).isSuccess());
  EXPECT_EQ(registration.registerMonthlyFixedExpenses().data(), 1);
  EXPECT_EQ(linkedTo(paused).size(), 1u);
}

// The phone registered March as well, before or after this ledger did, and a pull brought its row:
// the first registered stays, here and on the backend, and the other is deleted on both sides.
TEST_F(FixedExpenseAutoRegistrationTest, AMonthRegisteredOnBothDevicesFoldsIntoTheFirstRegistered) {
  const auto backend = recordPushes();
  for (const bool phoneFirst : {true, false}) {
    SCOPED_TRACE(phoneFirst ? "the phone registered first" : "this ledger registered first");
    backend->calls.clear();
    const FixedExpense rent = add({.name = "월세", .amount = 500000, .paymentDay = 25});
    const FixedExpense phone = add({.name = "통신", .amount = 50000, .paymentDay = 3});
    ASSERT_EQ(registration.registerMonthlyFixedExpenses().data(), 2);
    const QString local = liveCloudIdsOf(rent).at(0);
    const QDateTime localCreated = *linkedTo(rent).at(0).createdAt;
    const QDateTime phoneCreated = localCreated.addSecs(phoneFirst ? -3600 : 3600);
    pulledRegistration(rent, "phone-march", midnight(2026, 3, 25), phoneCreated);
    // February's registration of the same fixed expense is a month of its own.
    pulledRegistration(rent, "phone-february", midnight(2026, 2, 25), phoneCreated);

    EXPECT_EQ(registration.foldDuplicateRegistrations(), Result<int>::success(1));
    EXPECT_EQ(registration.foldDuplicateRegistrations(), Result<int>::success(0));
    const QString kept = phoneFirst ? QStringLiteral("phone-march") : local;
    const std::vector<QString> liveRent = liveCloudIdsOf(rent);
    EXPECT_EQ(std::set<QString>(liveRent.begin(), liveRent.end()), (std::set<QString>{kept, "phone-february"}));
    const std::vector<QString> livePhone = liveCloudIdsOf(phone);
    ASSERT_EQ(livePhone.size(), 1u);  // registered once: nothing to fold

    // The backend held both registrations of March; the deletion goes up.
    const std::set<QString> before{local, livePhone[0], "phone-march", "phone-february"};
    const std::set<QString> expected{kept, livePhone[0], "phone-february"};
    EXPECT_TRUE(test::runUntil([&] { return backend->liveAfter("sync_expenses", before) == expected; }));
    EXPECT_TRUE(test::runUntil([&] { return pushService().pendingRows() == 0; }));
    db().execute("DELETE FROM expenses");
    db().execute("DELETE FROM fixed_expenses");
  }
}

// Only untouched registrations of a fixed expense's month are folded, and an edit is never folded
// away: February's rent paid late and moved onto 25 March, and a card bill entered by hand on
// another day, stay beside March's registrations; the card's registration corrected on another
// device stays, and the untouched duplicates beside it (this ledger's and the phone's) go.
TEST_F(FixedExpenseAutoRegistrationTest, TheFoldDeletesOnlyUntouchedDuplicatesOfTheSameMonth) {
  const FixedExpense rent = add({.name = "월세", .amount = 500000, .paymentDay = 25});
  const FixedExpense card = add({.name = "카드", .amount = 31000, .paymentDay = 31});
  ASSERT_EQ(registration.registerMonthlyFixedExpenses().data(), 2);
  const QString ourRent = liveCloudIdsOf(rent).at(0);
  const QDateTime earlier = now.addSecs(-3600);
  pulledRegistration(rent, "february-rent", midnight(2026, 3, 25), calendar::localDateTime(2026, 2, 1, 9, 0),
                     calendar::localDateTime(2026, 3, 2, 20, 0));
  pulledRegistration(card, "card-by-hand", midnight(2026, 3, 5), earlier);
  EXPECT_EQ(registration.foldDuplicateRegistrations(), Result<int>::success(0));

  pulledRegistration(card, "card-edited", midnight(2026, 3, 31), earlier.addSecs(60), now.addSecs(60));
  pulledRegistration(card, "card-phone", midnight(2026, 3, 31), earlier);
  EXPECT_EQ(registration.foldDuplicateRegistrations(), Result<int>::success(2));
  EXPECT_EQ(liveCloudIdsOf(rent), (std::vector<QString>{ourRent, "february-rent"}));
  EXPECT_EQ(liveCloudIdsOf(card), (std::vector<QString>{"card-by-hand", "card-edited"}));
}

// January was registered here and on the phone while the two did not sync; a pull in March brings
// the phone's. January is older than the previous month, so only a fold that is told the pull
// brought a payment of January folds it, by the same rules: the untouched duplicate goes, the
// row the user moved stays.
TEST_F(FixedExpenseAutoRegistrationTest, AnOlderMonthAPullBroughtIsFoldedToo) {
  const FixedExpense rent = add({.name = "월세", .amount = 500000, .paymentDay = 25});
  const QDateTime january = calendar::localDateTime(2026, 1, 10, 9, 0);
  pulledRegistration(rent, "here-january", midnight(2026, 1, 25), january);
  pulledRegistration(rent, "phone-january", midnight(2026, 1, 25), january.addSecs(-60));
  pulledRegistration(rent, "moved-january", midnight(2026, 1, 25), january.addSecs(-120), now);
  pulledRegistration(rent, "phone-december", midnight(2025, 12, 25), january);
  EXPECT_EQ(registration.foldDuplicateRegistrations(), Result<int>::success(0));
  EXPECT_EQ(registration.foldDuplicateRegistrations({202512, 202601, 202603}), Result<int>::success(2));
  EXPECT_EQ(liveCloudIdsOf(rent), (std::vector<QString>{"moved-january", "phone-december"}));
}

// Both devices registered March, and the user deleted the fixed expense before the phone's
// registration came down: the payments stay, and the month's duplicate is folded all the same.
TEST_F(FixedExpenseAutoRegistrationTest, AMonthOfAFixedExpenseDeletedSinceIsFoldedToo) {
  FixedExpenseAutoRegistrationService kept{fixedExpenses, expenses, container().read(categoryServiceProvider),
                                           [this] { return now; }, nullptr,
                                           container().read(databaseHelperProvider)};
  const FixedExpense rent = add({.name = "월세", .amount = 500000, .paymentDay = 25});
  ASSERT_EQ(kept.registerMonthlyFixedExpenses().data(), 1);
  const QString ours = liveCloudIdsOf(rent).at(0);
  ASSERT_TRUE(fixedExpenses->remove(rent.id).isSuccess());
  pulledRegistration(rent, "phone-march", midnight(2026, 3, 25), now.addSecs(60));
  EXPECT_EQ(kept.foldDuplicateRegistrations(), Result<int>::success(1));
  EXPECT_EQ(liveCloudIdsOf(rent), std::vector<QString>{ours});
}

// The session whose pull brought the phone's registration ended before the fold ran: the delete is
// kept to send, for the account that last synced this ledger, as a registration made then is.
TEST_F(FixedExpenseAutoRegistrationTest, AFoldWithoutASessionKeepsItsDeleteForTheLedgersAccount) {
  FixedExpenseAutoRegistrationService kept{fixedExpenses, expenses, container().read(categoryServiceProvider),
                                           [this] { return now; }, nullptr,
                                           container().read(databaseHelperProvider)};
  db().execute("INSERT INTO sync_meta (id, sync_user_id) VALUES (1, 'user-1')");
  const FixedExpense rent = add({.name = "월세", .amount = 500000, .paymentDay = 25});
  pulledRegistration(rent, "pc-march", midnight(2026, 3, 25), now.addSecs(-60));
  pulledRegistration(rent, "phone-march", midnight(2026, 3, 25), now);
  ASSERT_EQ(kept.foldDuplicateRegistrations(), Result<int>::success(1));
  const auto folded = db().queryFirst("SELECT is_dirty, dirty_user_id FROM expenses WHERE cloud_id = 'phone-march' "
                                      "AND deleted_at IS NOT NULL");
  ASSERT_TRUE(folded);
  EXPECT_EQ(folded->value("is_dirty"), SqlValue(1));
  EXPECT_EQ(folded->value("dirty_user_id"), SqlValue("user-1"));
}

// The ledger holds two accounts' fixed expenses, each month registered twice, and B synced it last.
// A fold for A (the account its pull read for, whoever is signed in by now) deletes only A's
// duplicate, as A's write, and leaves B's payments as they are.
TEST_F(FixedExpenseAutoRegistrationTest, AFoldForAnAccountFoldsAndMarksOnlyThatAccountsPayments) {
  FixedExpenseAutoRegistrationService kept{fixedExpenses, expenses, container().read(categoryServiceProvider),
                                           [this] { return now; }, nullptr,
                                           container().read(databaseHelperProvider)};
  db().execute("INSERT INTO sync_meta (id, sync_user_id) VALUES (1, 'user-b')");
  const FixedExpense rent = add({.name = "월세", .amount = 500000, .paymentDay = 25});
  const FixedExpense lesson = add({.name = "레슨", .amount = 45000, .paymentDay = 25});
  db().execute("UPDATE fixed_expenses SET owner_user_id = 'user-a' WHERE id = ?", {rent.id});
  db().execute("UPDATE fixed_expenses SET owner_user_id = 'user-b' WHERE id = ?", {lesson.id});
  for (const FixedExpense& f : {rent, lesson}) {
    pulledRegistration(f, f.name + "-pc", midnight(2026, 3, 25), now.addSecs(-60));
    pulledRegistration(f, f.name + "-phone", midnight(2026, 3, 25), now);
  }
  ASSERT_EQ(kept.foldDuplicateRegistrations({}, "user-a"), Result<int>::success(1));
  EXPECT_EQ(liveCloudIdsOf(rent), std::vector<QString>{"월세-pc"});
  EXPECT_EQ(liveCloudIdsOf(lesson), (std::vector<QString>{"레슨-pc", "레슨-phone"}));
  const auto folded = db().queryFirst("SELECT is_dirty, dirty_user_id FROM expenses WHERE cloud_id = '월세-phone'");
  ASSERT_TRUE(folded);
  EXPECT_EQ(folded->value("is_dirty"), SqlValue(1));
  EXPECT_EQ(folded->value("dirty_user_id"), SqlValue("user-a"));
}

// No session mirrors the ledger: each registration and its stamp are kept to send, for the account
// that last synced this ledger, or for the first to pair a ledger never synced.
TEST_F(FixedExpenseAutoRegistrationTest, AMonthRegisteredWithoutASessionWaitsForTheLedgersAccount) {
  FixedExpenseAutoRegistrationService kept{fixedExpenses, expenses, container().read(categoryServiceProvider),
                                           [this] { return now; }, nullptr,
                                           container().read(databaseHelperProvider)};
  for (const QString& lastSynced : {QString("user-1"), QString()}) {
    SCOPED_TRACE(lastSynced.isEmpty() ? "never synced" : "synced");
    db().execute("DELETE FROM sync_meta");
    if (!lastSynced.isEmpty()) db().execute("INSERT INTO sync_meta (id, sync_user_id) VALUES (1, ?)", {lastSynced});
    const FixedExpense rent = add({.name = "월세" + lastSynced, .amount = 500000, .paymentDay = 25});
    ASSERT_EQ(kept.registerMonthlyFixedExpenses().data(), 1);
    const SqlValue owner = lastSynced.isEmpty() ? SqlValue() : SqlValue(lastSynced);
    const auto expense = db().queryFirst("SELECT is_dirty, dirty_user_id FROM expenses WHERE fixed_expense_id = ?",
                                         {rent.id});
    const auto fixed = db().queryFirst("SELECT is_dirty, dirty_user_id FROM fixed_expenses WHERE id = ?", {rent.id});
    ASSERT_TRUE(expense && fixed);
    for (const Row* row : {&*expense, &*fixed}) {
      EXPECT_EQ(row->value("is_dirty"), SqlValue(1));
      EXPECT_EQ(row->value("dirty_user_id"), owner);
    }
  }
}

// The expense is written and its mark to send fails, as when the process ends between the two:
// nothing of the month is left, neither the expense without its mark (the stamp would go up alone
// at the next run) nor the stamp; the next run writes both, both marked.
TEST_F(FixedExpenseAutoRegistrationTest, TheExpenseAndItsStampAreKeptTogetherOrNotAtAll) {
  FixedExpenseAutoRegistrationService kept{fixedExpenses, expenses, container().read(categoryServiceProvider),
                                           [this] { return now; }, nullptr,
                                           container().read(databaseHelperProvider)};
  const FixedExpense rent = add({.name = "월세", .amount = 500000, .paymentDay = 25});
  db().execute(
      "CREATE TRIGGER fail_mark BEFORE UPDATE OF is_dirty ON expenses BEGIN SELECT RAISE(ABORT, 'disk I/O error'); "
      "END");
  EXPECT_TRUE(kept.registerMonthlyFixedExpenses().isFailure());
  EXPECT_TRUE(linkedTo(rent).empty());
  EXPECT_EQ(stampOf(rent), std::nullopt);

  db().execute("DROP TRIGGER fail_mark");
  ASSERT_EQ(kept.registerMonthlyFixedExpenses().data(), 1);
  EXPECT_EQ(stampOf(rent), 202603);
  const auto expense = db().queryFirst("SELECT is_dirty FROM expenses WHERE fixed_expense_id = ?", {rent.id});
  const auto fixed = db().queryFirst("SELECT is_dirty FROM fixed_expenses WHERE id = ?", {rent.id});
  ASSERT_TRUE(expense && fixed);
  EXPECT_EQ(expense->value("is_dirty"), SqlValue(1));
  EXPECT_EQ(fixed->value("is_dirty"), SqlValue(1));
}

// While the hold waits for a pull, the month is not registered: a run does nothing; once let go,
// the run registers what the pull did not bring.
TEST_F(FixedExpenseAutoRegistrationTest, AHeldRegistrationWritesNothingUntilLetGo) {
  auto hold = std::make_shared<FixedExpenseRegistrationHold>();
  FixedExpenseAutoRegistrationService held{fixedExpenses, expenses, nullptr, [this] { return now; }, hold};
  const FixedExpense rent = add({.name = "월세", .amount = 500000, .paymentDay = 25});
  const FixedExpense phone = add({.name = "통신", .amount = 50000, .paymentDay = 3});
  hold->hold();
  hold->hold();
  EXPECT_EQ(held.registerMonthlyFixedExpenses(), Result<int>::success(0));
  EXPECT_TRUE(linkedTo(rent).empty());
  EXPECT_TRUE(hold->isHeld());
  pulledRegistration(phone, "phone-march", midnight(2026, 3, 3), now);
  EXPECT_TRUE(hold->release());
  EXPECT_FALSE(hold->release());
  EXPECT_EQ(held.registerMonthlyFixedExpenses(), Result<int>::success(1));
  EXPECT_EQ(linkedTo(rent).size(), 1u);
  EXPECT_EQ(liveCloudIdsOf(phone), std::vector<QString>{"phone-march"});
  EXPECT_EQ(stampOf(phone), 202603);
}

// The phone moves February's payment (29 February) to 2 March before March begins. February stays
// paid by it and is not registered again; March's start registers March's own payment beside it,
// and the fold keeps both: each month has its one payment. A payment written in March and moved
// within it, or deleted, still stands for March.
TEST_F(FixedExpenseAutoRegistrationTest, APaymentMovedIntoTheNextMonthDoesNotStandForItsOwn) {
  FixedExpenseAutoRegistrationService kept{fixedExpenses, expenses, container().read(categoryServiceProvider),
                                           [this] { return now; }, nullptr,
                                           container().read(databaseHelperProvider)};
  for (const bool withLedger : {true, false}) {
    SCOPED_TRACE(withLedger ? "with the ledger" : "through the repository");
    FixedExpenseAutoRegistrationService& runs = withLedger ? kept : registration;
    now = calendar::localDateTime(2028, 2, 20, 9, 0);
    const FixedExpense rent = add({.name = "월세", .amount = 500000, .paymentDay = 29});
    const FixedExpense phone = add({.name = "통신", .amount = 50000, .paymentDay = 29});
    ASSERT_EQ(runs.registerMonthlyFixedExpenses().data(), 2);
    const auto move = [&](const FixedExpense& f, qint64 date, const QDateTime& at) {
      db().execute("UPDATE expenses SET date = ?, updated_at = ? WHERE fixed_expense_id = ?",
                   {date, formatTimeText(at), f.id});
    };
    move(rent, midnight(2028, 3, 2), calendar::localDateTime(2028, 2, 28, 21, 0));
    now = calendar::localDateTime(2028, 2, 28, 22, 0);
    EXPECT_EQ(runs.registerMonthlyFixedExpenses().data(), 0);  // February is not brought back

    // March's own payment of the other one was registered by the phone, then moved within March.
    pulledRegistration(phone, "phone-march", midnight(2028, 3, 29), calendar::localDateTime(2028, 3, 1, 0, 0, 5),
                       calendar::localDateTime(2028, 3, 1, 0, 0, 20));
    db().execute("UPDATE expenses SET date = ? WHERE cloud_id = 'phone-march'", {midnight(2028, 3, 30)});
    now = calendar::localDateTime(2028, 3, 1, 0, 0, 30);
    EXPECT_EQ(runs.registerMonthlyFixedExpenses().data(), 1);
    std::vector<qint64> dates;
    for (const Expense& e : linkedTo(rent)) dates.push_back(e.date);
    std::sort(dates.begin(), dates.end());
    EXPECT_EQ(dates, (std::vector<qint64>{midnight(2028, 3, 2), midnight(2028, 3, 29)}));
    EXPECT_EQ(stampOf(rent), 202803);
    EXPECT_EQ(linkedTo(phone).size(), 2u);
    EXPECT_EQ(runs.foldDuplicateRegistrations(), Result<int>::success(0));
    EXPECT_EQ(linkedTo(rent).size(), 2u);

    // March's own payment, deleted by the user, stays deleted.
    if (withLedger) {
      const FixedExpense lesson = add({.name = "레슨", .amount = 45000, .paymentDay = 29});
      pulledRegistration(lesson, "lesson-march", midnight(2028, 3, 29), now, now.addSecs(5));
      db().execute("UPDATE expenses SET deleted_at = updated_at WHERE cloud_id = 'lesson-march'");
      EXPECT_EQ(runs.registerMonthlyFixedExpenses().data(), 0);
      EXPECT_TRUE(linkedTo(lesson).empty());
    }
    db().execute("DELETE FROM expenses");
    db().execute("DELETE FROM fixed_expenses");
  }
}

TEST_F(FixedExpenseAutoRegistrationTest, AFailedStampDoesNotRegisterTheMonthAgain) {
  const FixedExpense rent = add({.name = "월세", .amount = 500000, .paymentDay = 25});
  fixedExpenses->failUpdates = true;
  EXPECT_EQ(registration.registerMonthlyFixedExpenses().data(), 1);
  EXPECT_EQ(stampOf(rent), std::nullopt);
  EXPECT_EQ(registration.registerMonthlyFixedExpenses().data(), 0);

  fixedExpenses->failUpdates = false;
  EXPECT_EQ(registration.registerMonthlyFixedExpenses().data(), 0);
  EXPECT_EQ(linkedTo(rent).size(), 1u);
  EXPECT_EQ(stampOf(rent), 202603);
}

TEST_F(FixedExpenseAutoRegistrationTest, AnEntryDatedNextMonthStandsForThatMonthAcrossTheYearEnd) {
  now = calendar::localDateTime(2025, 12, 20, 9, 0);
  // Made from an entry dated 5 January 2026, as the expense entry does it.
  const FixedExpense f = add({.name = "월세", .amount = 500000, .paymentDay = 5, .lastRegisteredMonth = 202601});
  Expense entry = registration.expenseFor(f, 2026, 1);
  ASSERT_TRUE(expenses->save(entry).isSuccess());

  EXPECT_EQ(registration.registerMonthlyFixedExpenses().data(), 1);
  EXPECT_EQ(stampOf(f), 202512);

  now = calendar::localDateTime(2026, 1, 2, 9, 0);
  EXPECT_EQ(registration.registerMonthlyFixedExpenses().data(), 0);
  EXPECT_EQ(stampOf(f), 202601);
  std::vector<qint64> dates;
  for (const Expense& e : linkedTo(f)) dates.push_back(e.date);
  EXPECT_EQ(dates, (std::vector<qint64>{midnight(2026, 1, 5), midnight(2025, 12, 5)}));

  now = calendar::localDateTime(2026, 2, 1, 0, 0);
  EXPECT_EQ(registration.registerMonthlyFixedExpenses().data(), 1);
  EXPECT_EQ(stampOf(f), 202602);
}

TEST_F(FixedExpenseAutoRegistrationTest, APaymentDayPastTheMonthsEndFallsOnItsLastDay) {
  struct Case {
    int paymentDay, year, month, expectedDay;
  };
  const std::vector<Case> cases{{31, 2026, 2, 28}, {31, 2028, 2, 29}, {31, 2026, 4, 30},
                                {30, 2026, 2, 28}, {30, 2028, 2, 29}, {31, 2026, 12, 31}};
  for (const Case& c : cases) {
    FixedExpense f;
    f.id = "f";
    f.name = "월세";
    f.paymentDay = c.paymentDay;
    EXPECT_EQ(registration.expenseFor(f, c.year, c.month).date, midnight(c.year, c.month, c.expectedDay))
        << c.paymentDay << " in " << c.year << "-" << c.month;
  }

  now = calendar::localDateTime(2026, 2, 14, 23, 0);
  const FixedExpense rent = add({.name = "월세", .amount = 500000, .paymentDay = 31});
  ASSERT_EQ(registration.registerMonthlyFixedExpenses().data(), 1);
  EXPECT_EQ(linkedTo(rent)[0].date, midnight(2026, 2, 28));
}

TEST_F(FixedExpenseAutoRegistrationTest, AMalformedRowOfTheMonthHoldsBackNoRegistration) {
  const FixedExpense rent = add({.name = "월세", .amount = 500000, .paymentDay = 5});
  // One malformed synced row in the month fails no more than itself.
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('synced', 'abc', 'food', ?)",
               {midnight(2026, 3, 2)});
  EXPECT_EQ(registration.registerMonthlyFixedExpenses(), Result<int>::success(1));
  EXPECT_EQ(db().queryFirst("SELECT COUNT(*) AS n FROM expenses WHERE fixed_expense_id = ?", {rent.id})->value("n"),
            SqlValue(qint64(1)));
}

TEST_F(FixedExpenseAutoRegistrationTest, NothingToDoAndAnUnreadableListAreReported) {
  EXPECT_EQ(registration.registerMonthlyFixedExpenses(), Result<int>::success(0));
  EXPECT_TRUE(expenses->getAll().data().empty());

  db().execute("DROP TABLE fixed_expenses");
  const auto failed = registration.registerMonthlyFixedExpenses();
  EXPECT_EQ(failed.message(), "Failed to fetch active fixed expenses");
  EXPECT_FALSE(failed.error());

  EXPECT_NE(container().read(fixedExpenseAutoRegistrationServiceProvider), nullptr);
}

}  // namespace
}  // namespace brumelo
