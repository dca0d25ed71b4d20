// The simulation's check (sync_simulation_checks.h) given short histories by hand, recorded through
// the calls the simulation makes, with what both sides show at their end: an order in which a
// user's change is undone or a month's payment lost fails it, and what the design allows (the
// backend's unconditional write of a late request, the stamps' comparison of an unsent change here
// with a pulled copy it had not seen) passes it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

#include "core/calendar.h"
#include "features/expense/data/expense_data_source.h"
#include "features/fixed_expense/data/fixed_expense_data_source.h"
#include "sync_fixture.h"
#include "sync_simulation_checks.h"

namespace brumelo {
namespace {

using sim::Change;

constexpr auto kTable = "sync_fixed_expenses";
constexpr auto kFixedId = "sim-f1";

// The changes of one fixed expense the PC saved ("f1"), step by step as the simulation records
// them, and what reached the backend meanwhile.
class History {
 public:
  History(DatabaseHelper& helper, Database& db, BackendDouble& backend, SyncDouble& sync, const QString& user)
      : helper_(helper), db_(db), backend_(backend), sync_(sync), user_(user) {
    oracle_.enterMonth(month_, 0);
    uploadTaken(here(0, 5000));
  }

  // The PC's user changes the row, stamped by the PC's clock (a minute a step).
  Change here(int version, qint64 amount, bool active = true) {
    Change change{true, label(version), amount, active, at(0), step(), true};
    oracle_.record("fixed_expenses", "f1", user_, change);
    return change;
  }
  // The phone changes the backend's copy, its clock `ahead` minutes ahead of the PC's.
  Change phone(int version, qint64 amount, bool active, int ahead) {
    Change change{true, label(version), amount, active, at(ahead), step(), false};
    change.saw = onBackend_.text();
    onBackend_ = change;
    change.version = written(change);
    oracle_.record("fixed_expenses", "f1", user_, change);
    return change;
  }
  // The phone deletes the backend's copy, its clock `ahead` minutes ahead of the PC's.
  Change phoneDeletes(int ahead) {
    Change change{false, onBackend_.label, onBackend_.amount, onBackend_.active, at(ahead), step(), false};
    change.saw = onBackend_.text();
    onBackend_ = change;
    change.version = written(change);
    oracle_.record("fixed_expenses", "f1", user_, change);
    return change;
  }
  // The backend takes an upload that carried `change`.
  void uploadTaken(const Change& change) {
    onBackend_ = change;
    sync_.write(kTable, {cloudRow(change)});
    oracle_.tookUpload(upload(change), backend_);
  }
  // The backend answers an upload that carried `change` without taking it (a refusal, a failure).
  void uploadRefused(const Change& change) { oracle_.tookUpload(upload(change), backend_); }
  // The client gives up on the upload that carried `change`, which the backend took.
  void givenUp(const Change& change) {
    step();
    oracle_.gaveUp(upload(change));
  }
  // The client gives up on the upload that carried `change`, still on its way: it never lands.
  void givenUpOnItsWay(const Change& change) {
    step();
    oracle_.gaveUpOnItsWay(upload(change));
  }
  // The upload that carried `change`, held on its way, reaches the backend after the client gave
  // up on it.
  void lands(const Change& change) {
    step();
    onBackend_ = change;
    sync_.write(kTable, {cloudRow(change)});
    oracle_.landed(upload(change), backend_);
    oracle_.tookUpload(upload(change), backend_);
  }
  // The upload that carried `change`, held on its way, reaches the backend after the client gave
  // up on it and is refused there (its session has ended).
  void landsRefused(const Change& change) {
    step();
    oracle_.landed(upload(change), backend_);
    oracle_.tookUpload(upload(change), backend_);
  }
  // The PC reads the row by id (an upload's read back, the month's registration reading it again)
  // and the backend answers with what it holds.
  void readBack() {
    step();
    DoubleCall call;
    call.method = "GET";
    call.path = QString("/rest/v1/") + kTable;
    call.query = {{"user_id", "eq." + user_}, {"cloud_id", QString("in.(%1)").arg(kFixedId)}};
    oracle_.read(call, backend_);
    oracle_.versionRead(call, backend_);
  }
  // The PC's registration of the month stamps `copy`, as the ledger holds it, and marks it unsent.
  Change registers(const Change& copy) {
    Change stamped = copy;
    stamped.stamp = at(0);
    stamped.seq = step();
    ledgerRow(stamped, month_, true);
    oracle_.observe(db_, backend_, {user_});
    return stamped;
  }
  // The PC pulls every table but the fixed expenses whole: their reads fail, the version read too.
  void pullFailingFixedExpenses() { oracle_.pcPulledTables(user_, step(), {"fixed_expenses"}); }
  // The PC pulls every table whole.
  void pull() {
    const int start = step();
    DoubleCall highest;
    highest.method = "GET";
    highest.path = QString("/rest/v1/") + kTable;
    highest.query = {{"select", "sync_version"}, {"user_id", "eq." + user_}, {"order", "sync_version.desc"}, {"limit", "1"}};
    oracle_.versionRead(highest, backend_);
    oracle_.pcPulled(user_, start);
    oracle_.pcPulledTables(user_, start, {});
  }
  // The clock passes a month's start, while a session is active where `inSession`.
  void newMonth(bool inSession = false) {
    month_ = calendar::yearMonth(month_ / 100, month_ % 100 + 1);
    if (inSession) oracle_.monthTurnedInSession(month_);
    oracle_.enterMonth(month_, step());
  }

  // Both sides show `shown` and `payments` live payments for the month the history ends in; what
  // the check finds broken.
  QStringList end(const Change& shown, int payments) {
    if (shown.live) {
      ledgerRow(shown, std::nullopt, false);
      sync_.write(kTable, {cloudRow(shown)});
    } else {
      db_.execute("DELETE FROM fixed_expenses WHERE id = ?", {QString(kFixedId)});
    }
    const qint64 due = calendar::localDateTime(month_ / 100, month_ % 100, 25, 9).toMSecsSinceEpoch();
    for (int i = 0; i < payments; ++i) {
      Expense payment;
      payment.store = shown.label;
      payment.amount = shown.amount;
      payment.date = due;
      payment.categoryId = "food";
      payment.isFixedExpense = true;
      payment.fixedExpenseId = kFixedId;
      ExpenseDataSource(helper_, [] { return calendar::localDateTime(2025, 5, 1); }).insert(payment);
      QJsonObject cloud = sim::phoneRow("sync_expenses", user_, QString("pay-%1").arg(i), shown.label, shown.amount,
                                        at(0).toUTC().toString(Qt::ISODateWithMs), 25);
      cloud["fixed_expense_id"] = kFixedId;
      cloud["is_fixed_expense"] = true;
      cloud["date"] = due;
      sync_.write("sync_expenses", {cloud});
    }
    oracle_.observe(db_, backend_, {user_});
    return oracle_.check(db_, backend_, user_);
  }

 private:
  static QString label(int version) { return QString("f1#%1").arg(version); }
  // The backend's copy becomes `change`: the version it handed out for it.
  qint64 written(const Change& change) {
    sync_.write(kTable, {cloudRow(change)});
    return sim::versionOf(backend_, kTable, kFixedId);
  }
  // The ledger's row of the fixed expense holds `copy`, registered for `month`, marked unsent or not.
  void ledgerRow(const Change& copy, std::optional<int> month, bool unsent) {
    db_.execute("DELETE FROM fixed_expenses WHERE id = ?", {QString(kFixedId)});
    FixedExpense f;
    f.id = kFixedId;
    f.name = copy.label;
    f.amount = copy.amount;
    f.isActive = copy.active;
    f.paymentDay = 25;
    f.categoryId = "food";
    f.createdAt = at(0).toMSecsSinceEpoch();
    if (month) f.lastRegisteredMonth = *month;
    FixedExpenseDataSource(helper_, [] { return calendar::localDateTime(2025, 5, 1); }).insert(f);
    db_.execute("UPDATE fixed_expenses SET is_dirty = ?, updated_at = ? WHERE id = ?",
                {unsent ? 1 : 0, copy.stamp.toUTC().toString(Qt::ISODateWithMs), QString(kFixedId)});
  }
  int step() { return ++oracle_.seq; }
  QDateTime at(int ahead) const { return calendar::localDateTime(2025, 3, 27, 10, oracle_.seq + ahead); }
  QJsonObject cloudRow(const Change& change) const {
    QJsonObject row = sim::phoneRow(kTable, user_, kFixedId, change.label, change.amount,
                                    change.stamp.toUTC().toString(Qt::ISODateWithMs), 25);
    row["is_active"] = change.active;
    row["source_device"] = change.here ? "desktop" : "mobile";
    if (!change.live) row["deleted_at"] = change.stamp.toUTC().toString(Qt::ISODateWithMs);
    return row;
  }
  DoubleCall upload(const Change& change) const {
    DoubleCall call;
    call.method = "POST";
    call.path = QString("/rest/v1/") + kTable;
    call.json = QJsonArray{cloudRow(change)};
    return call;
  }

  DatabaseHelper& helper_;
  Database& db_;
  BackendDouble& backend_;
  SyncDouble& sync_;
  QString user_;
  sim::Oracle oracle_;
  Change onBackend_;
  int month_ = 202503;
};

struct Order {
  const char* name;
  // Runs the steps and answers what both sides show at the end: the row, and the month's payments.
  std::function<std::pair<Change, int>(History&)> steps;
  // What the check finds broken at the end: "(c)" for the row, "(e)" for the month's payments.
  const char* breaks = "";
};

// The phone pauses the fixed expense, its clock ahead; the user's edit goes up over it; a pull
// follows and a month begins. Answers the user's edit.
Change anEditOverAPause(History& h) {
  h.phone(1, 6000, false, 10);
  const Change mine = h.here(2, 7000);
  h.uploadTaken(mine);
  h.pull();
  h.newMonth();
  return mine;
}

void PrintTo(const Order& order, std::ostream* out) { *out << order.name; }
std::string nameOf(const ::testing::TestParamInfo<Order>& info) { return info.param.name; }

class SyncSimulationCheck : public test::SyncTest {
 protected:
  QStringList brokenAfter(const Order& order) {
    History history(helper(), db(), double_, sync_, kUser);
    const auto [shown, payments] = order.steps(history);
    return history.end(shown, payments);
  }
};

class SyncSimulationCheckFails : public SyncSimulationCheck, public ::testing::WithParamInterface<Order> {};
class SyncSimulationCheckPasses : public SyncSimulationCheck, public ::testing::WithParamInterface<Order> {};

// Orders in which the phone's or the user's change is undone, or a month's payment lost.
TEST_P(SyncSimulationCheckFails, AChangeUndoneOrAPaymentLost) {
  const QStringList broken = brokenAfter(GetParam());
  ASSERT_EQ(broken.size(), 1) << broken.join("\n").toStdString();
  EXPECT_TRUE(broken.front().startsWith(GetParam().breaks)) << broken.front().toStdString();
}

// The limits the design states: each of these ends as the product may leave it.
TEST_P(SyncSimulationCheckPasses, WhatTheDesignAllows) {
  const QStringList broken = brokenAfter(GetParam());
  EXPECT_TRUE(broken.isEmpty()) << broken.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Histories, SyncSimulationCheckFails,
    ::testing::Values(
        // The edit's upload, held on its way, lands; the phone then edits the copy it landed.
        Order{"ALateCopyOverThePhonesChangeThatSawIt",
              [](History& h) {
                const Change late = h.here(1, 6000);
                h.lands(late);
                h.phone(2, 7000, true, 2);
                h.pull();
                return std::pair{late, 0};
              },
              "(c)"},
        // The phone's edit, stamped ten minutes ahead, comes down; the user edits the row after it.
        Order{"ThePhonesLaterStampOverAnEditMadeAfterAPullBroughtIt",
              [](History& h) {
                const Change theirs = h.phone(1, 6000, true, 10);
                h.pull();
                h.here(2, 7000);
                h.pull();
                return std::pair{theirs, 0};
              },
              "(c)"},
        // The phone, its clock slow, edits the copy the PC sent.
        Order{"ThePCsLaterStampOverThePhonesChangeThatSawIt",
              [](History& h) {
                const Change mine = h.here(1, 6000);
                h.uploadTaken(mine);
                h.phone(2, 7000, true, -5);
                h.pull();
                return std::pair{mine, 0};
              },
              "(c)"},
        // The phone edits twice, its second edit stamped before its first.
        Order{"ThePhonesLaterStampOverItsOwnNextChange",
              [](History& h) {
                const Change first = h.phone(1, 6000, true, 10);
                h.phone(2, 7000, true, -5);
                h.pull();
                return std::pair{first, 0};
              },
              "(c)"},
        // The user's edit goes up over the phone's, stamped ahead; a pull follows.
        Order{"ThePhonesChangeKeptOverAnEditHereThatHadGoneUp",
              [](History& h) {
                const Change theirs = h.phone(1, 6000, true, 10);
                h.uploadTaken(h.here(2, 7000));
                h.pull();
                return std::pair{theirs, 0};
              },
              "(c)"},
        // The fixed expense, due all month, has no payment.
        Order{"AMonthsPaymentExcusedByAPauseKeptOverAnEditHereThatHadGoneUp",
              [](History& h) { return std::pair{anEditOverAPause(h), 0}; }, "(e)"},
        // The month's registration reads the row again after the phone paused it, and stamps the
        // user's unsent edit over the pause all the same.
        Order{"ARegistrationsStampOverAPauseMadeBeforeItsReadAgain",
              [](History& h) {
                const Change mine = h.here(1, 6000);
                h.phone(2, 6000, false, 0);
                h.readBack();
                return std::pair{h.registers(mine), 1};
              },
              "(c)"},
        // The client gave up on the edit's upload, but its read back found the copy it left: the
        // phone, its clock slow, then edits that copy.
        Order{"ThePCsLaterStampWhoseGivenUpUploadWasReadBackBeforeThePhonesChange",
              [](History& h) {
                const Change mine = h.here(1, 6000);
                h.uploadTaken(mine);
                h.givenUp(mine);
                h.readBack();
                h.phone(2, 7000, true, -5);
                h.pull();
                return std::pair{mine, 0};
              },
              "(c)"},
        // The phone deletes a copy holding the very values of an edit here whose upload the client
        // gave up on, but a pull had brought the delete down before the edit was made.
        Order{"ADeleteOverAnUnheardEditMadeAfterAPullBroughtIt",
              [](History& h) {
                h.phone(1, 6000, true, 0);
                const Change gone = h.phoneDeletes(0);
                h.pull();
                h.givenUpOnItsWay(h.here(1, 6000));
                h.pull();
                return std::pair{gone, 0};
              },
              "(d)"},
        // The client gave up on an edit's upload, which the backend took; the phone, its clock
        // behind, deletes the copy it left: the delete stands over the edit, whatever the stamps.
        Order{"AnEditWhoseAnswerWasLostOverThePhonesDeleteOfItsCopy",
              [](History& h) {
                const Change mine = h.here(1, 6000);
                h.uploadTaken(mine);
                h.givenUp(mine);
                h.phoneDeletes(-10);
                h.pull();
                return std::pair{mine, 0};
              },
              "(c)"},
        // The same where the client heard its upload refused: the edit is sent again.
        Order{"ADeleteOverAnEditHereWhoseUploadWasRefused",
              [](History& h) {
                h.phone(1, 6000, true, 0);
                const Change gone = h.phoneDeletes(0);
                h.uploadRefused(h.here(1, 6000));
                h.pull();
                return std::pair{gone, 0};
              },
              "(d)"}),
    nameOf);

INSTANTIATE_TEST_SUITE_P(
    Limits, SyncSimulationCheckPasses,
    ::testing::Values(
        // The backend's unconditional write: a late copy stands until the phone's next change.
        Order{"ALateCopyOverThePhonesEarlierChange",
              [](History& h) {
                const Change late = h.here(1, 6000);
                h.phone(2, 7000, true, 10);
                h.lands(late);
                h.pull();
                return std::pair{late, 0};
              }},
        // The stamps between an unsent change here and a pulled copy it had not seen.
        Order{"ThePhonesLaterStampOverAnEditHereStillUnsentAtThePull",
              [](History& h) {
                const Change theirs = h.phone(1, 6000, true, 10);
                h.here(2, 7000);
                h.pull();
                return std::pair{theirs, 0};
              }},
        Order{"ThePhonesLaterStampOverAnEditHereWhoseUploadTheBackendRefused",
              [](History& h) {
                const Change theirs = h.phone(1, 6000, true, 10);
                h.uploadRefused(h.here(2, 7000));
                h.pull();
                return std::pair{theirs, 0};
              }},
        // The same where the phone's clock went back between its two edits: its last copy, met by
        // the edit here, is stamped later than that edit, though before its own first edit.
        Order{"ThePhonesLastCopyStampedLaterThanAnEditHereThoughBeforeItsOwnFirst",
              [](History& h) {
                h.phone(1, 6000, true, 10);
                const Change theirs = h.phone(2, 6500, true, 5);
                h.here(3, 7000);
                h.pull();
                return std::pair{theirs, 0};
              }},
        Order{"ThePCsLaterStampOverThePhonesChangeMadeWithoutIt",
              [](History& h) {
                const Change mine = h.here(1, 6000);
                h.phone(2, 7000, true, -5);
                h.pull();
                return std::pair{mine, 0};
              }},
        // An upload the client gave up on after the phone built on it stays marked unsent.
        Order{"ThePCsLaterStampWhoseUploadWasGivenUpAfterThePhoneSawIt",
              [](History& h) {
                const Change mine = h.here(1, 6000);
                h.uploadTaken(mine);
                h.phone(2, 7000, true, -5);
                h.givenUp(mine);
                h.pull();
                return std::pair{mine, 0};
              }},
        // The same where the client gave up before the phone's change and its read back failed.
        Order{"ThePCsLaterStampWhoseUploadWasGivenUpAndNotReadBack",
              [](History& h) {
                const Change mine = h.here(1, 6000);
                h.uploadTaken(mine);
                h.givenUp(mine);
                h.phone(2, 7000, true, -5);
                h.pull();
                return std::pair{mine, 0};
              }},
        // The same where the upload, given up on its way, lands late and the phone edits the copy
        // it left.
        Order{"ThePCsLaterStampWhoseUploadGivenUpOnItsWayLandedLate",
              [](History& h) {
                const Change mine = h.here(1, 6000);
                h.givenUpOnItsWay(mine);
                h.lands(mine);
                h.phone(2, 7000, true, -5);
                h.pull();
                return std::pair{mine, 0};
              }},
        // The phone's pause kept over an edit here still unsent at the pull: the month after may
        // have its payment or none.
        Order{"AMonthsPaymentExcusedByAPauseKeptOverAnEditHereStillUnsent",
              [](History& h) {
                const Change theirs = h.phone(1, 6000, false, 10);
                h.here(2, 7000);
                h.pull();
                h.newMonth();
                return std::pair{theirs, 0};
              }},
        // The user's edit that went up is due all month: one payment.
        Order{"AnEditHereThatWentUpDueAllMonth", [](History& h) { return std::pair{anEditOverAPause(h), 1}; }},
        // The phone's pause kept over an edit here by the pull the month's registration waits
        // for, after the month began: the month may have its payment.
        Order{"AMonthsPaymentOfAnEditKeptOverAPauseByTheMonthsOwnPull",
              [](History& h) {
                const Change theirs = h.phone(1, 6000, true, 10);
                h.here(2, 7000, false);
                h.newMonth();
                h.pull();
                return std::pair{theirs, 1};
              }},
        // The same where the edit's upload, given up on its way, reaches the backend after that
        // pull and is refused there.
        Order{"AMonthsPaymentExcusedByAPauseKeptOverAnEditWhoseLateUploadWasRefused",
              [](History& h) {
                const Change theirs = h.phone(1, 6000, false, 10);
                const Change mine = h.here(2, 7000);
                h.givenUpOnItsWay(mine);
                h.pull();
                h.landsRefused(mine);
                h.newMonth();
                return std::pair{theirs, 0};
              }},
        // A copy that landed late over the phone's edit is read again by the month's registration,
        // which stamps it; the phone, its clock behind, deletes the row without that registration:
        // the registration's copy, stamped later, wins at the pull, and the month is paid.
        Order{"AMonthRegisteredFromACopyThatLandedLateKeptOverThePhonesEarlierStampedDelete",
              [](History& h) {
                const Change mine = h.here(1, 6000);
                h.givenUpOnItsWay(mine);
                h.phone(2, 7000, true, 0);
                h.lands(mine);
                h.newMonth(true);
                h.readBack();
                const Change registered = h.registers(mine);
                h.phoneDeletes(-5);
                h.pull();
                return std::pair{registered, 1};
              }},
        // The same with the phone's delete, the edit's upload refused as it landed before the pull:
        // a refused request left nothing on the backend to stand over the delete.
        Order{"AMonthAfterADeleteKeptOverAnEditWhoseLateUploadWasRefusedBeforeThePull",
              [](History& h) {
                h.phone(1, 6000, true, 0);
                const Change gone = h.phoneDeletes(10);
                const Change mine = h.here(2, 7000);
                h.givenUpOnItsWay(mine);
                h.landsRefused(mine);
                h.pull();
                h.newMonth();
                return std::pair{gone, 0};
              }},
        // The same where the read back of the edit's upload, given up on its way, met the two
        // before that upload landed (refused), and the pull came after it.
        Order{"AMonthsPaymentExcusedByAPauseKeptOverAnEditByItsReadBack",
              [](History& h) {
                const Change theirs = h.phone(1, 6000, false, 10);
                const Change mine = h.here(2, 7000);
                h.givenUpOnItsWay(mine);
                h.readBack();
                h.landsRefused(mine);
                h.newMonth();
                h.pull();
                return std::pair{theirs, 0};
              }},
        // An edit here, still unsent as the month begins, stamped later than the phone's delete made
        // without it: the pull keeps the edit by the stamps, and the month may have its payment.
        Order{"AMonthsPaymentOfAnEditKeptOverThePhonesEarlierStampedDelete",
              [](History& h) {
                const Change mine = h.here(1, 6000);
                h.phoneDeletes(-5);
                h.newMonth(true);
                h.pull();
                return std::pair{mine, 1};
              }},
        // The month's registration here, read again first, meets the phone's later pause (its clock
        // slow) by the stamps: the registration's copy is later than that pause, though not than
        // the phone's own registration of the month before it; the next month is due.
        Order{"ARegistrationsCopyStampedLaterThanThePhonesLastCopyThoughNotItsFirst",
              [](History& h) {
                h.readBack();
                const Change registered = h.registers(Change{true, "f1#0", 5000, true, {}, 0, true});
                h.phone(0, 5000, true, 10);
                h.phone(1, 6000, false, -5);
                h.newMonth(true);
                h.pull();
                return std::pair{registered, 1};
              }},
        // The month's registration here stamps the row after the phone deleted it without it, its
        // clock slow: the stamps keep the registered copy, and the next month is due.
        Order{"AMonthsPaymentOfARegistrationKeptOverThePhonesEarlierStampedDelete",
              [](History& h) {
                h.readBack();
                const Change registered = h.registers(Change{true, "f1#0", 5000, true, {}, 0, true});
                h.phoneDeletes(-5);
                h.newMonth(true);
                h.pull();
                return std::pair{registered, 1};
              }},
        // The phone made an edit's very values itself and deleted them; the user then makes the same
        // edit on the old copy, and the client gives up on its upload on its way: a pull cannot tell
        // whether the delete came after it.
        Order{"ADeleteOfTheVeryValuesOfAnEditWhoseUploadWasGivenUpOnItsWay",
              [](History& h) {
                h.phone(1, 6000, true, 0);
                const Change gone = h.phoneDeletes(0);
                h.givenUpOnItsWay(h.here(1, 6000));
                h.pull();
                return std::pair{gone, 0};
              }},
        // The same where the deleted copy was this PC's own, its values made here again by a pause
        // and a resume, and a pull between the delete and the resume failed the fixed expenses: it
        // heard no version as high as the delete's.
        Order{"ADeleteOfAnEarlierCopyHereWhoseValuesAnUnheardEditMadeAgain",
              [](History& h) {
                h.here(0, 5000, false);
                const Change gone = h.phoneDeletes(0);
                h.pullFailingFixedExpenses();
                h.givenUpOnItsWay(h.here(0, 5000));
                h.pull();
                return std::pair{gone, 0};
              }}),
    nameOf);

}  // namespace
}  // namespace brumelo
