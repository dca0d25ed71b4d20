#pragma once
// What the simulation of the PC and the phone (sync_simulation_test.cpp) knows of the changes it
// made, and what it checks once every account has synced:
//   (a) each account's cloud holds, per table, the live rows and values the ledger holds of it;
//   (b) nothing of one account is in another account's cloud;
//   (c) on every row both sides show the change made last, or the one with the later stamp where
//       the stamps decided: a pull met a change here still unsent and the phone's change, neither
//       made on the other (the phone's wins so only where the backend had taken no change here
//       after it before that pull, nor the phone changed the row again; a month the PC registered
//       stamps the copy the ledger held, an edit not sent yet too, where that copy holds the last
//       change made before the registration read the fixed expense again), or a copy the backend
//       took after the client gave up on its request, until the phone's next change of the row
//       (made on that copy); a change here the phone never saw meets the phone's last change,
//       whatever the phone's earlier ones were stamped, and so does one the phone built on where
//       the client gave up on the request that carried it and no read after that found the copy it
//       left on the backend before the phone's change (the read back failed, came before the
//       request landed, or came after the phone's change: it stayed marked unsent, for the next
//       push or pull to compare by the stamps);
//   (d) nothing saved is missing on either side unless deleted (by the phone's last change, where
//       it deleted a copy holding the very values of the last change here whose request's answer
//       the client never heard, also where those values were on the backend before and the phone
//       deleted them before that change, unless the process that made it had read the delete's
//       version handed out before it);
//   (e) each fixed expense has at most one live payment a month, the same on both sides: exactly
//       one for a month it was active and unchanged through (unless its payment was deleted or
//       moved out), a payment the phone moved into the month not counted as the month's own; none
//       for a month it was deleted or paused before (by a change the PC had seen, or by any change
//       where the month began while a session was active; where the PC registered the month, by
//       any change made before the start of the last pull that brought expenses and fixed expenses
//       down whole ahead of the registration in its session, since the month is registered only
//       after such a pull, from what it brought); a copy that landed late changed the row when it
//       landed, and where it (or a change here that wins over it) stands at a month's start, until
//       the phone's next change, and differs from the last change before the month on whether the
//       row was due, the month has one payment or none; so too where that last change was made here
//       and a pull met it still unsent (the backend had not taken it before that pull started) and
//       kept the phone's change before it, stamped later by the clocks (before the month began or
//       after), where the last change here before the month is stamped later than the phone's
//       changes made without it after it (a pull keeps it by the stamps), and where a month's
//       registration here before the month stamped the row at or after each change here before the
//       month and the phone's last copy before it (the stamps keep that copy);
//   (f) nothing is left marked unsent.
// Rows are known by a tag at the start of their label ("e12#3": the expense e12, its third
// version); each remembered change is its whole row.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "backend_double.h"
#include "core/calendar.h"
#include "data/database.h"
#include "sync_simulation_rows.h"

namespace brumelo::sim {

class Oracle {
 public:
  static inline const QStringList kTables = {"expenses", "categories", "fixed_expenses"};
  int seq = 0;

  QString newTag(const QString& prefix) { return prefix + QString::number(++tags_); }
  static QString nextLabel(const QString& label) {
    return tagOf(label) + '#' + QString::number(label.section('#', 1).toInt() + 1);
  }
  bool knows(const QString& tag) const { return rows_.contains(tag); }
  QString owner(const QString& tag) const { return rows_.contains(tag) ? rows_.at(tag).owner : QString(); }
  QString fixedOwner(const QString& fixedId) const { return owner(fixedId.section('-', 1)); }
  // The id of a fixed expense: the PC names its own "sim-<tag>", the phone "p-<tag>".
  static QString fixedId(const QString& tag) { return (tag.startsWith('p') ? "p-" : "sim-") + tag; }

  void record(const QString& table, const QString& tag, const QString& owner, const Change& change) {
    Row& row = rows_[tag];
    if (row.table.isEmpty()) {
      row.table = table;
      row.owner = owner;
    }
    row.changes.push_back(change);
    row.changes.back().tick = ++tick_;
  }
  void enterMonth(int month, int at) {
    if (months_.empty() || months_.back().first != month) months_.push_back({month, at});
  }
  void paymentDeleted(const QString& fixedId, int month) { paymentsTouched_[{fixedId, month}] = true; }
  void phoneRegistered(const QString& fixedId, int month) {
    paymentsTouched_.erase({fixedId, month});
    phoneRegisteredMonths_.insert({fixedId, month});
  }
  // The PC holds the month's registration back (a start, a sign-in, a session's end or lapse).
  void registrationHeld() { holds_.push_back(seq); }
  // The phone moved the payment `cloudId` of `fixedId` from the month `from` into `to`.
  void paymentMoved(const QString& cloudId, const QString& fixedId, int from, int to) {
    paymentsTouched_[{fixedId, from}] = true;
    moved_[cloudId] = to;
  }
  // The month began while a session was active (the window open, or asleep across its start).
  void monthTurnedInSession(int month) { turnedInSession_.insert(month); }
  // A pull of `user` that started at `startSeq` brought expenses and fixed expenses down whole.
  void pcPulled(const QString& user, int startSeq) { pulledWhole_[user].push_back({startSeq, seq}); }
  // A pull of `user` that started at `startSeq` brought down whole each table but the `failed` ones.
  void pcPulledTables(const QString& user, int startSeq, const QStringList& failed) {
    for (const QString& table : kTables) {
      if (!failed.contains(table)) pulledTables_[table][user].push_back({startSeq, seq});
    }
  }
  // A request the client gave up on reached the backend, which took it (not one it refused, its
  // session having ended): the copies it carried, which the backend holds now, may stand.
  void landed(const DoubleCall& call, BackendDouble& backend) {
    const QString cloudTable = call.path.section('/', -1);
    if (!kTables.contains(localTable(cloudTable))) return;
    for (const QJsonValue& row : carried(call)) {
      const QString tag = tagOf(cloudLabel(cloudTable, row.toObject()));
      const QDateTime stamp = QDateTime::fromString(row["updated_at"].toString(), Qt::ISODateWithMs);
      const Change copy = changeOf(cloudTable, row.toObject(), stamp, seq);
      if (rows_.contains(tag) && holds(backend, cloudTable, copy)) rows_[tag].landed.push_back(copy);
    }
    const QString cloudId = call.queryValue("cloud_id").mid(3);
    if (cloudId.isEmpty()) return;
    for (const QJsonValue& row : backend.tableRows(cloudTable)) {
      const QString tag = tagOf(cloudLabel(cloudTable, row.toObject()));
      if (row["cloud_id"].toString() != cloudId || row["deleted_at"].isNull() || !rows_.contains(tag)) continue;
      Change gone = deletedCopy();
      gone.seq = seq;
      rows_[tag].landed.push_back(gone);
    }
  }

  void pullStarts() { pullStarts_.push_back(seq); }
  // A request reached the backend (or landed late): each change here it carried that the backend
  // holds now went up.
  void tookUpload(const DoubleCall& call, BackendDouble& backend) {
    const QString cloudTable = call.path.section('/', -1);
    if (call.method == "GET" || !kTables.contains(localTable(cloudTable))) return;
    forEachSent(call, [&](Row&, std::vector<Change>::iterator sent) {
      if (!sent->wentUp && holds(backend, cloudTable, *sent)) sent->wentUp = seq;
    });
  }
  // The client gives up on a request whose work the backend did: the changes here it carried stay
  // marked unsent, and a pull meets them whatever the backend holds by then.
  void gaveUp(const DoubleCall& call) {
    const int at = ++tick_;
    forEachSent(call, [&](Row& row, std::vector<Change>::iterator sent) {
      row.givenUp.push_back({sent->seq, at, {}});
      row.unheard.insert(sent->seq);
    });
  }
  // The client gives up on a request still on its way: the changes here it carried stay marked as
  // maybe sent, whether it lands later or never, as for a request the backend took (a read after it
  // lands may find the copy it left).
  void gaveUpOnItsWay(const DoubleCall& call) {
    if (call.method == "GET") return;
    const int at = ++tick_;
    forEachSent(call, [&](Row& row, std::vector<Change>::iterator sent) {
      if (row.unheard.insert(sent->seq).second) row.givenUp.push_back({sent->seq, at, {}});
    });
  }
  // The backend answers a read of rows (a page above a version, or rows by id) from what it holds
  // now: a row it carries whose upload the client gave up on is found sent where the backend holds
  // that very copy (the ledger then clears its mark); a fixed expense read by id (as the month's
  // registration reads them again) remembers the last change made before, or the copy that landed
  // late after it.
  void read(const DoubleCall& call, BackendDouble& backend) {
    const QString cloudTable = call.path.section('/', -1);
    if (call.method != "GET" || !kTables.contains(localTable(cloudTable))) return;
    const QString ids = call.queryValue("cloud_id");
    const QString above = call.queryValue("sync_version");
    const bool byId = ids.startsWith("in.(");
    if (!byId && !above.startsWith("gt.")) return;
    const QStringList wanted = ids.mid(4).chopped(byId ? 1 : 0).split(',', Qt::SkipEmptyParts);
    const int at = ++tick_;
    for (const QJsonValue& value : backend.tableRows(cloudTable)) {
      const QJsonObject copy = value.toObject();
      if ("eq." + copy["user_id"].toString() != call.queryValue("user_id")) continue;
      if (byId ? !wanted.contains(copy["cloud_id"].toString()) : copy["sync_version"].toInteger() <= above.mid(3).toLongLong())
        continue;
      const auto it = rows_.find(tagOf(cloudLabel(cloudTable, copy)));
      if (it == rows_.end() || it->second.table != localTable(cloudTable)) continue;
      Row& row = it->second;
      if (byId) row.readsById.push_back({seq, readKey(call)});
      if (byId && row.table == "fixed_expenses") {
        // What the backend held: the last change, or a copy that landed late after it.
        const bool landedLast = !row.landed.empty() && row.landed.back().seq > row.changes.back().seq;
        row.readById.push_back({at, landedLast ? row.landed.back() : row.changes.back()});
      }
      for (GivenUp& given : row.givenUp) {
        const auto mine = std::find_if(row.changes.begin(), row.changes.end(), [&](const Change& c) { return c.seq == given.change; });
        if (mine != row.changes.end() && holds(backend, cloudTable, *mine)) given.finds.push_back({at, readKey(call)});
      }
    }
  }
  // A read of any synced table as the backend answered it, where it showed a version handed out:
  // a table's highest version (a pull's first reads), or the copies of rows read by id. The
  // process knows the highest it heard until it ends, and marks each upload with it.
  void versionRead(const DoubleCall& call, BackendDouble& backend) {
    if (call.method != "GET") return;
    const QString ids = call.queryValue("cloud_id");
    const bool byId = ids.startsWith("in.(");
    if (!byId && call.queryValue("order") != "sync_version.desc") return;
    const QStringList wanted = byId ? ids.mid(4).chopped(1).split(',', Qt::SkipEmptyParts) : QStringList{};
    qint64 highest = 0;
    for (const QJsonValue& value : backend.tableRows(call.path.section('/', -1))) {
      const QJsonObject copy = value.toObject();
      if ("eq." + copy["user_id"].toString() != call.queryValue("user_id")) continue;
      if (byId && !wanted.contains(copy["cloud_id"].toString())) continue;
      highest = std::max(highest, copy["sync_version"].toInteger());
    }
    if (highest > 0) versionsSeen_.push_back({seq, highest, readKey(call)});
  }
  // The program starts again: what the killed process had heard of the backend's versions is gone.
  void processStarted() { processStarts_.push_back(seq); }
  // The client never heard the answer to `call` (cut, or given after it gave up): its last finds go.
  void readUnheard(const DoubleCall& call) {
    if (call.method != "GET") return;
    const QString key = readKey(call);
    const auto seen = std::find_if(versionsSeen_.rbegin(), versionsSeen_.rend(), [&](const VersionSeen& v) { return v.key == key; });
    if (seen != versionsSeen_.rend()) versionsSeen_.erase(std::prev(seen.base()));
    for (auto& [tag, row] : rows_) {
      const auto read = std::find_if(row.readsById.rbegin(), row.readsById.rend(), [&](const auto& r) { return r.second == key; });
      if (read != row.readsById.rend()) row.readsById.erase(std::prev(read.base()));
      for (GivenUp& given : row.givenUp) {
        const auto last = std::find_if(given.finds.rbegin(), given.finds.rend(), [&](const auto& f) { return f.second == key; });
        if (last != given.finds.rend()) given.finds.erase(std::prev(last.base()));
      }
    }
  }

  // The payments live on either side now, and the months the PC registered since the last look.
  void observe(Database& db, BackendDouble& backend, const QStringList& users) {
    observeRegistrations(db);
    for (const auto& [key, count] : ledgerPayments(db)) seen_.insert(key);
    for (const QString& user : users) {
      for (const auto& [key, count] : cloudPayments(backend, user)) seen_.insert(key);
    }
  }

  // Everything both sides hold, as text: the same text twice means nothing moved.
  QString snapshot(Database& db, BackendDouble& backend, const QStringList& users) const {
    QStringList out;
    for (const QString& user : users) {
      for (const QString& table : kTables) {
        for (const auto& [tag, shown] : cloud(backend, table, user)) out << tag + shown.copy.text() + QString::number(shown.live);
      }
      for (const auto& [key, count] : cloudPayments(backend, user)) out << key.first + QString::number(key.second * 10 + count);
    }
    for (const QString& table : kTables) {
      for (const auto& [tag, shown] : ledger(db, table)) out << tag + shown.copy.text() + QString::number(shown.live);
      out << QString::number(dirty(db, table));
    }
    for (const auto& [key, count] : ledgerPayments(db)) out << key.first + QString::number(key.second * 10 + count);
    return out.join('|');
  }

  // (a)–(e) for the account `user`.
  QStringList check(Database& db, BackendDouble& backend, const QString& user) const {
    QStringList broken;
    std::map<QString, ShownRows> here;
    for (const QString& table : kTables) here[table] = ledger(db, table);
    const Payments paymentsHere = ledgerPayments(db);
    {
      for (const QString& table : kTables) {
        const ShownRows there = cloud(backend, table, user);
        for (const auto& [tag, shown] : there) {
          if (owner(tag) != user) broken << QString("(b) %1 of %2 is in the cloud of %3").arg(tag, who(owner(tag)), who(user));
        }
        for (const auto& [tag, row] : rows_) {
          if (row.owner != user || row.table != table) continue;
          checkRow(tag, row, lookup(here[table], tag), lookup(there, tag), broken);
        }
      }
      const Payments paymentsThere = cloudPayments(backend, user);
      for (const auto& [key, count] : paymentsThere) {
        if (fixedOwner(key.first) != user) broken << QString("(b) a payment of %1 is in the cloud of %2").arg(key.first, who(user));
      }
      for (const auto& [tag, row] : rows_) {
        if (row.owner == user && row.table == "fixed_expenses") checkPayments(tag, row, paymentsHere, paymentsThere, broken);
      }
    }
    return broken;
  }
  // (f).
  static QStringList checkUnsent(Database& db) {
    QStringList broken;
    for (const QString& table : kTables) {
      if (const int marked = dirty(db, table); marked > 0) broken << QString("(f) %1 rows of %2 are still marked unsent").arg(marked).arg(table);
    }
    if (const int deletes = int(*db.queryFirst("SELECT COUNT(*) AS n FROM sync_pending_deletes")->value("n").integer()); deletes > 0)
      broken << QString("(f) %1 deletes still wait").arg(deletes);
    return broken;
  }

 private:
  // A request the client gave up on: the step of the change here it carried, when it was given up
  // (a tick), and each later read whose answer held that very copy (its tick and the read).
  struct GivenUp {
    int change = 0;
    int tick = 0;
    std::vector<std::pair<int, QString>> finds;
  };
  struct Row {
    QString table;
    QString owner;
    std::vector<Change> changes;
    std::vector<Change> landed;
    // Requests the client gave up on (after the backend took them, or on their way).
    std::vector<GivenUp> givenUp;
    // The changes here carried by a request whose answer the client never heard (given up on after
    // the backend took it, or on its way), and each read by id of the row the client heard: the step
    // it was answered at, and the read.
    std::set<int> unheard;
    std::vector<std::pair<int, QString>> readsById;
    // The copies the PC's registration of a month stamped and marked to send.
    std::vector<Change> registeredHere;
    // Of a fixed expense: each read of it by id, and the last change made before it (or the copy
    // that landed late after that change).
    std::vector<std::pair<int, Change>> readById;
  };
  static QString readKey(const DoubleCall& call) {
    QStringList parts{call.path};
    for (const auto& [key, value] : call.query) parts << key + '=' + value;
    return parts.join('&');
  }

  // A month the PC registered: the ledger's copy of the fixed expense, marked unsent, shows a later
  // month than at the last look. A pull that brought a later month leaves it sent.
  void observeRegistrations(Database& db) {
    for (const brumelo::Row& row : db.query("SELECT name, amount, is_active, deleted_at, updated_at, is_dirty, "
                                            "last_registered_month AS month FROM fixed_expenses")) {
      const QString label = row.value("name").text().value_or(QString());
      const auto it = rows_.find(tagOf(label));
      const int month = int(row.value("month").integer().value_or(0));
      if (it == rows_.end() || month <= registeredMonths_[it->first]) continue;
      registeredMonths_[it->first] = month;
      registeredAt_[{it->first, month}] = seq;
      const QDateTime stamp = QDateTime::fromString(row.value("updated_at").text().value_or(QString()), Qt::ISODateWithMs);
      if (row.value("is_dirty").integer().value_or(0) == 0 || !stamp.isValid()) continue;
      const Change registered{row.value("deleted_at").isNull(), label, qint64(row.value("amount").real().value_or(0)),
                              row.value("is_active").integer().value_or(1) != 0, stamp, seq, true};
      // Stamped over by the PC's clock, it may stand only where it holds the last change made
      // before the registration read the fixed expense again (or the copy that landed late after
      // that change).
      const std::vector<std::pair<int, Change>>& reads = it->second.readById;
      if (!reads.empty() && reads.back().second.same(registered)) it->second.registeredHere.push_back(registered);
    }
  }

  // Calls `f` with each row a request carried and the change here it carried, the latest one made
  // here with the copy's values.
  template <typename F>
  void forEachSent(const DoubleCall& call, F f) {
    const QString cloudTable = call.path.section('/', -1);
    for (const QJsonValue& value : carried(call)) {
      const auto it = rows_.find(tagOf(cloudLabel(cloudTable, value.toObject())));
      if (it == rows_.end() || it->second.table != localTable(cloudTable)) continue;
      Row& row = it->second;
      const Change copy = changeOf(cloudTable, value.toObject(), {}, 0);
      const auto sent = std::find_if(row.changes.rbegin(), row.changes.rend(),
                                     [&](const Change& c) { return c.here && c.same(copy); });
      if (sent != row.changes.rend()) f(row, std::prev(sent.base()));
    }
  }
  // Whether the backend holds the very copy of `change`: its values and its stamp.
  static bool holds(BackendDouble& backend, const QString& cloudTable, const Change& change) {
    const QJsonArray rows = backend.tableRows(cloudTable);
    return std::any_of(rows.begin(), rows.end(), [&](const QJsonValue& value) {
      const QJsonObject row = value.toObject();
      return cloudLabel(cloudTable, row) == change.label &&
             changeOf(cloudTable, row, {}, 0).same(change) &&
             QDateTime::fromString(row["updated_at"].toString(), Qt::ISODateWithMs) == change.stamp;
    });
  }
  static Shown lookup(const ShownRows& rows, const QString& tag) {
    const auto it = rows.find(tag);
    return it == rows.end() ? Shown{0, deletedCopy()} : it->second;
  }
  static void add(ShownRows& rows, const Change& copy) {
    Shown& shown = rows[tagOf(copy.label)];
    if (copy.live) {
      ++shown.live;
      shown.copy = copy;
    } else if (shown.live == 0) {
      shown.copy = deletedCopy();
    }
  }
  ShownRows ledger(Database& db, const QString& table) const {
    ShownRows rows;
    const QString amount = table == "categories" ? "0" : "amount";
    const QString active = table == "fixed_expenses" ? "is_active" : "1";
    const QString where = table == "expenses" ? "fixed_expense_id IS NULL" : "1";
    for (const brumelo::Row& row :
         db.query(QString("SELECT %1 AS label, %2 AS amount, %3 AS active, deleted_at FROM %4 WHERE %5")
                      .arg(labelColumn(table), amount, active, table, where))) {
      const QString label = row.value("label").text().value_or(QString());
      if (!knows(tagOf(label))) continue;
      add(rows, Change{row.value("deleted_at").isNull(), label, qint64(row.value("amount").real().value_or(0)),
                       row.value("active").integer().value_or(1) != 0, {}, 0});
    }
    return rows;
  }
  ShownRows cloud(BackendDouble& backend, const QString& table, const QString& user) const {
    ShownRows rows;
    const QString cloudTable = "sync_" + table;
    for (const QJsonValue& value : backend.tableRows(cloudTable)) {
      const QJsonObject row = value.toObject();
      if (row["user_id"].toString() != user || !knows(tagOf(cloudLabel(cloudTable, row)))) continue;
      if (table == "expenses" && !row["fixed_expense_id"].toString().isEmpty()) continue;
      add(rows, changeOf(cloudTable, row, {}, 0));
    }
    return rows;
  }
  Payments ledgerPayments(Database& db) const {
    Payments out;
    for (const brumelo::Row& row : db.query("SELECT fixed_expense_id AS f, date, cloud_id FROM expenses WHERE "
                                            "fixed_expense_id IS NOT NULL AND deleted_at IS NULL")) {
      const QString id = row.value("f").text().value_or(QString());
      const int month = monthOf(*row.value("date").integer());
      if (knows(id.section('-', 1)) && !movedInto(row.value("cloud_id").text().value_or(QString()), month)) ++out[{id, month}];
    }
    return out;
  }
  Payments cloudPayments(BackendDouble& backend, const QString& user) const {
    Payments out;
    for (const QJsonValue& row : backend.tableRows("sync_expenses")) {
      const QString id = row["fixed_expense_id"].toString();
      const int month = monthOf(row["date"].toInteger());
      if (row["user_id"].toString() == user && row["deleted_at"].isNull() && knows(id.section('-', 1)) &&
          !movedInto(row["cloud_id"].toString(), month))
        ++out[{id, month}];
    }
    return out;
  }
  // Whether the payment `cloudId` is one the phone moved into `month` (not the month's own).
  bool movedInto(const QString& cloudId, int month) const {
    const auto it = moved_.find(cloudId);
    return it != moved_.end() && it->second == month;
  }
  static int dirty(Database& db, const QString& table) {
    return int(*db.queryFirst("SELECT COUNT(*) AS n FROM " + table + " WHERE is_dirty = 1")->value("n").integer());
  }

  void checkRow(const QString& tag, const Row& row, const Shown& here, const Shown& there, QStringList& broken) const {
    if (here.live > 1 || there.live > 1) {
      broken << QString("(a) %1 is live %2 times here and %3 times on the backend").arg(tag).arg(here.live).arg(there.live);
    }
    if (!here.copy.same(there.copy)) {
      broken << QString("(a) %1 differs: here %2, backend %3%4")
                    .arg(tag, here.copy.text(), there.copy.text(), row.landed.empty() ? "" : " (a request landed late)");
      return;
    }
    // The last change.
    std::vector<Change> allowed{row.changes.back()};
    // The stamps' comparison, at a pull, of an unsent change here with the backend's copy of a
    // change of the phone: the one stamped later wins, where neither saw the other. The phone's
    // copy is met by the changes here after it, whatever the phone's own earlier changes were
    // stamped (its clock may have gone back between two of them).
    const auto latest = std::max_element(row.changes.begin(), row.changes.end(),
                                         [](const Change& a, const Change& b) { return a.stamp < b.stamp; });
    const auto laterThanEachChangeHereAfter = [&](std::vector<Change>::const_iterator it) {
      return std::all_of(std::next(it), row.changes.end(), [&](const Change& c) { return !c.here || c.stamp < it->stamp; });
    };
    for (auto it = row.changes.begin(); it != row.changes.end(); ++it) {
      if ((it->stamp == latest->stamp || (!it->here && laterThanEachChangeHereAfter(it))) && winsByStamp(row, it))
        allowed.push_back(*it);
    }
    // The same comparison for the copy the PC's registration of a month marked unsent, stamped by
    // the PC's clock: one holding the last change made before the registration read the fixed
    // expense again, stamped at or after every change here and the phone's last copy (the one a
    // pull meets it with), is the later one.
    for (const Change& registered : row.registeredHere) {
      if (registrationKeptByStamp(row, registered, std::numeric_limits<int>::max())) allowed.push_back(registered);
    }
    // The same comparison for the last change here, still unsent, and the phone's changes made
    // without it.
    if (const std::optional<Change> kept = keptOverUnseen(row)) allowed.push_back(*kept);
    // The backend's unconditional write of a request the client gave up on (its time-out): the
    // copy stands until the phone's next change of the row; and the stamps' comparison of it, once
    // pulled, with an unsent change here made before it.
    for (const Change& copy : row.landed) {
      if (stands(row, copy, std::numeric_limits<int>::max())) allowed.push_back(copy);
    }
    for (const Change& copy : row.landed) winsOverLanded(row, copy, std::numeric_limits<int>::max(), allowed);
    if (deleteHoldsAnUnheardChange(row)) allowed.push_back(deletedCopy());
    if (std::none_of(allowed.begin(), allowed.end(), [&](const Change& c) { return c.same(here.copy); })) {
      broken << QString("(%1) %2 shows %3 on both sides; the last change was %4")
                    .arg(here.copy.live || !row.changes.back().live ? "c" : "d")
                    .arg(tag, here.copy.text(), row.changes.back().text());
    }
  }

  // Whether the copy a month's registration here stamped wins by the stamps over the changes made
  // before the step `until`: stamped at or after each change here and the phone's last copy (the
  // one a pull meets it with).
  static bool registrationKeptByStamp(const Row& row, const Change& registered, int until) {
    const auto before = [&](const Change& c) { return c.seq < until; };
    const auto phonesLast = std::find_if(row.changes.rbegin(), row.changes.rend(), [&](const Change& c) { return !c.here && before(c); });
    return std::all_of(row.changes.begin(), row.changes.end(),
                       [&](const Change& c) { return !before(c) || !c.here || registered.stamp >= c.stamp; }) &&
           (phonesLast == row.changes.rend() || registered.stamp >= phonesLast->stamp);
  }
  // Whether the phone's last change deleted a copy holding the very values of the last change
  // here, whose request's answer the client never heard: the pull that meets the two cannot tell
  // whether the delete came after that upload, and the delete stands (the README's limit). Also
  // where those values were on the backend before (the phone's, or an earlier change here) and the
  // phone deleted them before the change here, unless the process that made the change had heard
  // the delete's version handed out before it (a pull's version reads, or a read of rows by id).
  bool deleteHoldsAnUnheardChange(const Row& row) const {
    const Change& mine = row.changes.back();
    if (!mine.here || !mine.live || !row.unheard.count(mine.seq)) return false;
    const auto theirs = std::find_if(row.changes.rbegin(), row.changes.rend(), [](const Change& c) { return !c.here; });
    if (theirs == row.changes.rend() || theirs->live || theirs->saw != mine.text()) return false;
    if (theirs->seq > mine.seq) return true;
    const auto started = std::find_if(processStarts_.rbegin(), processStarts_.rend(), [&](int at) { return at <= mine.seq; });
    const int since = started == processStarts_.rend() ? 0 : *started;
    return std::none_of(versionsSeen_.begin(), versionsSeen_.end(), [&](const VersionSeen& v) {
      return v.seq >= since && v.seq <= mine.seq && v.version >= theirs->version;
    });
  }
  // A copy that landed late replaced whatever the backend held, the phone's later changes too, and
  // stands until the phone's next change of the row (before `until`): that change was made on it.
  static bool stands(const Row& row, const Change& copy, int until) {
    return std::none_of(row.changes.begin(), row.changes.end(),
                        [&](const Change& c) { return !c.here && c.seq >= copy.seq && c.seq < until; });
  }
  // While a copy that landed late stands (before `until`), an unsent change made here before it
  // and stamped later than it wins over it as any older copy: adds those to `out`.
  static void winsOverLanded(const Row& row, const Change& copy, int until, std::vector<Change>& out) {
    if (!stands(row, copy, until) || !copy.stamp.isValid()) return;
    for (const Change& change : row.changes) {
      if (change.here && change.seq < copy.seq && change.stamp > copy.stamp) out.push_back(change);
    }
  }
  // Whether `later`, a change after `earlier`, was made on a copy that held `earlier`: a change of
  // the phone on the backend's copy of it (an edit of a copy the PC sent counts as unseen where the
  // client gave up on its request and no read found that copy before the phone's change:
  // unseenAfterAGiveUp; a delete of it does not, since the deleted copy holds that change's very
  // values and stands over it), a change here on the ledger's copy of it (made here, or brought
  // down by a pull of its table before `later`).
  bool saw(const Row& row, const Change& later, const Change& earlier) const {
    if (!later.here)
      return later.saw == earlier.text() && !(earlier.here && later.live && unseenAfterAGiveUp(row, earlier, later));
    return earlier.here || pulledBetween(pulledTables_.at(row.table), row.owner, earlier.seq, later.seq);
  }
  // Whether the client gave up on a request that carried `mine` and no read after that found the
  // very copy it left on the backend before `later` (the phone's change on that copy): the change
  // stayed marked unsent, for the next push to compare by the stamps (the README's limit: the read
  // back failed, came before the request landed, or came after the phone's change).
  static bool unseenAfterAGiveUp(const Row& row, const Change& mine, const Change& later) {
    return std::any_of(row.givenUp.begin(), row.givenUp.end(), [&](const GivenUp& given) {
      return given.change == mine.seq &&
             std::none_of(given.finds.begin(), given.finds.end(), [&](const auto& f) { return f.first < later.tick; });
    });
  }
  // Whether the change `it` may stand by its stamp, the latest: the stamps decide only between
  // changes that did not see each other, and only at a pull, between an unsent change here and the
  // backend's copy. So no change after it saw it; and a change of the phone wins only over changes
  // here that a pull, started after it, met still unsent (none had gone up before that pull
  // started: one that had went over it on the backend), and no change of the phone came after it
  // (the phone changes the backend's copy, which then no longer held it).
  bool winsByStamp(const Row& row, std::vector<Change>::const_iterator it) const {
    const auto after = std::next(it);
    if (std::any_of(after, row.changes.end(), [&](const Change& later) { return saw(row, later, *it); })) return false;
    if (it->here || after == row.changes.end()) return true;
    if (std::any_of(after, row.changes.end(), [](const Change& later) { return !later.here; })) return false;
    const auto unsentAt = [&](const std::pair<int, int>& pull) {
      return pull.first > it->seq && std::all_of(after, row.changes.end(), [&](const Change& mine) {
               return mine.seq >= pull.second || !wentUpBefore(mine, pull.first);
             });
    };
    const auto pulls = pulledTables_.at(row.table).find(row.owner);
    return pulls != pulledTables_.at(row.table).end() && std::any_of(pulls->second.begin(), pulls->second.end(), unsentAt);
  }
  // Whether the backend took a request that carried the change here `mine` before the step `at`.
  static bool wentUpBefore(const Change& mine, int at) { return mine.wentUp > 0 && mine.wentUp < at; }
  // The last change here, where every change of the phone after it was made without it (its
  // copy had not reached the backend) and the last is not stamped later: the pull that brings
  // that last one compares the two and keeps it. So too where the phone built on its copy but
  // the client gave up on the request that carried it after that: it stayed marked unsent, and
  // the backend no longer held it for a pull to find it sent. Not where a pull brought down,
  // while it waited, a change of the phone stamped later than it: it lost to that one.
  // Of the changes made before the step `until` only, where given (what a month's start found).
  std::optional<Change> keptOverUnseen(const Row& row, int until = std::numeric_limits<int>::max()) const {
    const auto end = std::find_if(row.changes.begin(), row.changes.end(), [&](const Change& c) { return c.seq >= until; });
    if (end == row.changes.begin()) return {};
    const auto last = std::prev(end);
    const auto mine = std::find_if(std::make_reverse_iterator(end), row.changes.rend(), [](const Change& c) { return c.here; });
    if (last->here || mine == row.changes.rend() || last->stamp > mine->stamp) return {};
    for (auto it = mine.base(); it != end; ++it) {
      const int next = std::next(it) == end ? std::numeric_limits<int>::max() : std::next(it)->seq;
      if ((it->saw == mine->text() && (!it->live || !unseenAfterAGiveUp(row, *mine, *it))) || (it->stamp > mine->stamp && pulledBetween(row.owner, it->seq, next)))
        return {};
    }
    return *mine;
  }
  // What the row may have shown when the step `at` began: its last change before it, a copy that
  // landed late after that change, a change here that wins over such a copy, the phone's copy a
  // pull kept over that change, the last change here before it where the phone's later changes
  // were made without it and the last of them is stamped earlier (a pull keeps it by the stamps,
  // as (c) allows at the end), or a copy a month's registration here stamped before `at`, later
  // than every change here before it and the phone's last copy (a pull then compares it, still
  // unsent, with the backend's copy by the stamps, as (c) allows it at the end).
  std::vector<Change> shownBefore(const Row& row, int at) const {
    std::vector<Change> shown{Change{}};
    for (const Change& change : row.changes) {
      if (change.seq < at) shown.front() = change;
    }
    for (const Change& registered : row.registeredHere) {
      if (registered.seq < at && registrationKeptByStamp(row, registered, at)) shown.push_back(registered);
    }
    for (const Change& copy : row.landed) {
      if (copy.seq < shown.front().seq || copy.seq >= at || !stands(row, copy, at)) continue;
      shown.push_back(copy);
      winsOverLanded(row, copy, at, shown);
    }
    if (const std::optional<Change> kept = keptOverUnsent(row, shown.front())) shown.push_back(*kept);
    if (const std::optional<Change> kept = keptOverUnseen(row, at)) shown.push_back(*kept);
    return shown;
  }
  // The phone's change just before `mine` (a change here), where it is stamped later and a pull
  // of fixed expenses, or a read of the row by id whose answer the client heard (an upload's read
  // back takes the copy as a pull does), started after `mine` and met it still unsent (the backend
  // had not taken it before): that pull or read compared the two by the stamps and kept the
  // phone's copy, which the backend held all along (no late copy had landed over it before that
  // pull or read). It may have come after the month began: the month's own pull, which the
  // registration here waits for, or a later one (the phone registers from the backend's copy).
  std::optional<Change> keptOverUnsent(const Row& row, const Change& mine) const {
    const auto it = std::find_if(row.changes.begin(), row.changes.end(), [&](const Change& c) { return c.seq == mine.seq; });
    if (!mine.here || it == row.changes.begin() || it == row.changes.end()) return {};
    const Change& theirs = *std::prev(it);
    if (theirs.here || !(theirs.stamp > mine.stamp)) return {};
    // A pull or read that began at `start` found the phone's copy where no late copy had landed over it.
    const auto meets = [&](int start) {
      return start > mine.seq && !wentUpBefore(mine, start) &&
             std::none_of(row.landed.begin(), row.landed.end(), [&](const Change& c) { return c.seq >= theirs.seq && c.seq < start; });
    };
    const auto pulls = pulledTables_.at("fixed_expenses").find(row.owner);
    const bool metUnsent =
        (pulls != pulledTables_.at("fixed_expenses").end() &&
         std::any_of(pulls->second.begin(), pulls->second.end(), [&](const std::pair<int, int>& pull) { return meets(pull.first); })) ||
        std::any_of(row.readsById.begin(), row.readsById.end(), [&](const auto& read) { return meets(read.first); });
    return metUnsent ? std::optional<Change>(theirs) : std::nullopt;
  }

  // Whether a change made at `changed` was in the ledger by `at`: made here, or brought down by a
  // pull of its account that started after it and ended before `at`.
  bool seenHereBefore(const Row& row, const Change& change, int at) const {
    return change.here || pulledBetween(row.owner, change.seq, at);
  }
  // Whether a pull of `user` that brought expenses and fixed expenses down whole started after
  // the step `from` and ended before the step `to`.
  bool pulledBetween(const QString& user, int from, int to) const { return pulledBetween(pulledWhole_, user, from, to); }
  using Pulls = std::map<QString, std::vector<std::pair<int, int>>>;  // by account: each pull's start and end
  // Whether one of `pulls` of `user` started after the step `from` and ended before the step `to`.
  static bool pulledBetween(const Pulls& pulls, const QString& user, int from, int to) {
    const auto it = pulls.find(user);
    if (it == pulls.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const std::pair<int, int>& pull) { return pull.first > from && pull.second < to; });
  }
  // Whether the PC's registration of `month` for the fixed expense `tag` may have been made without
  // `change`: the registration runs only once a pull of its session (since the registration was
  // last held back) has brought expenses and fixed expenses down whole, from what the latest such
  // pull brought, so it misses only a change made after that pull started. A month the phone
  // registered too, or that the ledger never showed registered, may have its payment from the phone.
  bool registeredUnseen(const QString& tag, const Row& row, int month, const Change& change) const {
    const auto registered = registeredAt_.find({tag, month});
    if (registered == registeredAt_.end() || phoneRegisteredMonths_.count({fixedId(tag), month})) return true;
    const int at = registered->second;
    int held = 0;
    for (const int hold : holds_) {
      if (hold <= at) held = hold;
    }
    const auto pulls = pulledWhole_.find(row.owner);
    if (pulls == pulledWhole_.end()) return false;
    bool pulledInSession = false;
    for (const auto& [start, end] : pulls->second) {
      if (end > at) continue;
      if (start > change.seq) return false;
      pulledInSession = pulledInSession || start >= held;
    }
    return pulledInSession;
  }
  void checkPayments(const QString& tag, const Row& row, const Payments& here, const Payments& there,
                     QStringList& broken) const {
    const QString id = fixedId(tag);
    for (size_t m = 0; m < months_.size(); ++m) {
      const auto [month, entered] = months_[m];
      const bool last = m + 1 == months_.size();
      const int left = last ? std::numeric_limits<int>::max() : months_[m + 1].second;
      const auto count = [&](const Payments& side) {
        const auto it = side.find({id, month});
        return it == side.end() ? 0 : it->second;
      };
      const int onPc = count(here);
      const int onBackend = count(there);
      const QString what =
          QString("(e) %1 in %2: %3 live payments here, %4 on the backend").arg(tag).arg(month).arg(onPc).arg(onBackend);
      if (onPc != onBackend || onPc > 1) {
        broken << what;
        continue;
      }
      // Made during the month, changed during it, or its payment deleted: one or none.
      if (row.changes.front().seq >= entered || paymentsTouched_.count({id, month})) continue;
      // A copy the backend took after the client gave up on it changed the row when it landed, as
      // a change made then would: it may pause or resume the fixed expense for the month.
      const auto during = [&](const Change& c) { return c.seq >= entered && c.seq < left; };
      if (std::any_of(row.changes.begin(), row.changes.end(), during) ||
          std::any_of(row.landed.begin(), row.landed.end(), during))
        continue;
      // A copy that landed before the month, or a change here that wins over it, may have left
      // the row paused or active whatever its last change said: where they differ, one or none.
      const std::vector<Change> shown = shownBefore(row, entered);
      const Change& before = shown.front();
      const auto isDue = [](const Change& c) { return c.live && c.active; };
      const bool due = isDue(before);
      if (std::any_of(shown.begin(), shown.end(), [&](const Change& c) { return isDue(c) != due; })) continue;
      if (due && onPc != 1 && (last || seen_.count({id, month})))
        broken << what + (last ? " (due all month)" : " (due all month, registered once)");
      if (!due && onPc != 0 &&
          (seenHereBefore(row, before, entered) || !registeredUnseen(tag, row, month, before) ||
           turnedInSession_.count(month)))
        broken << what + " (deleted or paused before the month)";
    }
  }

  std::map<QString, Row> rows_;
  std::vector<std::pair<int, int>> months_;  // each month entered and the step it was entered at
  std::map<std::pair<QString, int>, bool> paymentsTouched_;
  std::map<QString, int> moved_;  // payments the phone moved: the month each is in now
  std::set<int> turnedInSession_;
  Pulls pulledWhole_;  // pulls that brought expenses and fixed expenses down whole
  std::map<QString, Pulls> pulledTables_{{"expenses", {}}, {"categories", {}}, {"fixed_expenses", {}}};  // by table
  std::set<std::pair<QString, int>> seen_;  // payments seen live on either side after a step
  std::map<QString, int> registeredMonths_;  // by tag: the latest month the ledger showed registered
  std::map<std::pair<QString, int>, int> registeredAt_;  // by tag and month: the step the ledger first showed it
  std::set<std::pair<QString, int>> phoneRegisteredMonths_;  // by fixed expense id and month
  std::vector<int> holds_;  // the steps the PC held the month's registration back at
  struct VersionSeen {
    int seq = 0;
    qint64 version = 0;
    QString key;  // the read's, as readKey gives it
  };
  std::vector<VersionSeen> versionsSeen_;  // the highest version each read the client heard showed
  std::vector<int> processStarts_;         // the steps the program was started again at
  std::vector<int> pullStarts_;  // the step each pull of the PC started at, of any account
  int tags_ = 0;
  int tick_ = 0;  // the oracle's events in order (sim::Change::tick)
};

}  // namespace brumelo::sim
