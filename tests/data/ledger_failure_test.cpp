// A ledger failure by its cause: each cause provoked for real, kept through a Result, told to the
// user as one sentence of their language after the message's prefix, and logged once in full.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "core/result_guard.h"
#include "data/database.h"
#include "l10n/failure_text.h"
#include "support/log_capture.h"
#include "support/scoped_app_language.h"

namespace brumelo {
namespace {

struct CauseCase {
  const char* name;
  // Makes the next write to `db` (or the open itself) fail; returns the connection to write to.
  std::function<std::shared_ptr<Database>(const QString& path, std::shared_ptr<Database>& other)> arrange;
  FailureCause cause;
};

std::shared_ptr<Database> openLedger(const QString& path) {
  auto db = Database::open(path);
  db->execute("CREATE TABLE IF NOT EXISTS t (id INTEGER PRIMARY KEY, note BLOB)");
  return db;
}

const std::vector<CauseCase> kCases{
    {"read-only",
     [](const QString& path, auto&) {
       auto db = openLedger(path);
       db->execute("PRAGMA query_only = 1");  // stands in for a read-only file
       return db;
     },
     FailureCause::readOnly},
    {"disk full",
     [](const QString& path, auto&) {
       auto db = openLedger(path);
       const qint64 pages = db->queryFirst("PRAGMA page_count")->entries().front().second.integer().value_or(1);
       db->execute("PRAGMA max_page_count = " + QString::number(pages));  // no room for another page
       return db;
     },
     FailureCause::diskFull},
    {"locked by another program",
     [](const QString& path, std::shared_ptr<Database>& other) {
       auto db = openLedger(path);
       db->execute("PRAGMA busy_timeout = 0");
       other = Database::open(path);
       other->execute("BEGIN EXCLUSIVE");
       return db;
     },
     FailureCause::locked},
    {"damaged file",
     [](const QString& path, auto&) {
       QFile file(path);
       EXPECT_TRUE(file.open(QIODevice::WriteOnly));
       file.write(QByteArray(4096, 'x'));
       file.close();
       return Database::open(path);
     },
     FailureCause::damaged},
    {"input/output",
     [](const QString& path, auto&) {
       QDir().mkpath(path);  // the ledger's path is a folder: SQLite cannot open it
       return Database::open(path);
     },
     FailureCause::ioError},
    {"anything else",
     [](const QString& path, auto&) {
       auto db = Database::open(path);
       db->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, note BLOB CHECK (length(note) < 10))");
       return db;
     },
     FailureCause::other},
};

TEST(LedgerFailureTest, EachCauseReachesTheUserAsOneSentenceAfterThePrefixAndTheLogInFull) {
  test::ScopedAppLanguage language;
  std::vector<QString> sentences;
  for (const CauseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("expense_database.db");
    std::shared_ptr<Database> other;
    test::LogCapture log;
    const Result<qint64> saved = savingResult("Failed to save expense: ", [&] {
      auto db = c.arrange(path, other);
      return db->insert("t", Row{{"note", QByteArray(64 * 1024, 'n')}});
    });
    if (other) other->execute("ROLLBACK");

    ASSERT_TRUE(saved.isFailure());
    const Failure& failure = saved.failureValue();
    EXPECT_EQ(failure.cause, c.cause) << failure.message.toStdString();
    // The technical text stays in the Failure and went to the log once, at warning level.
    EXPECT_TRUE(failure.message.startsWith("Failed to save expense: ")) << failure.message.toStdString();
    EXPECT_EQ(log.count("[DB] "), 1) << log.lines().join('\n').toStdString();

    for (const char* locale : {"ko", "ja", "en"}) {
      AppLocalizations::setActive(QLocale(QString::fromLatin1(locale)));
      const QString shown = failureText(failure);
      EXPECT_EQ(shown, "Failed to save expense: " + failureCauseText(c.cause)) << locale;
      for (const char* technical : {"INSERT", "SQL", "code", "database"}) {
        EXPECT_FALSE(shown.contains(QString::fromLatin1(technical))) << locale << ": " << shown.toStdString();
      }
    }
    sentences.push_back(failureCauseText(c.cause));
  }
  // One sentence a cause, none shared.
  for (size_t i = 0; i < sentences.size(); ++i) {
    for (size_t j = i + 1; j < sentences.size(); ++j) EXPECT_NE(sentences[i], sentences[j]);
  }
}

TEST(LedgerFailureTest, AFailureTheLedgerDidNotCauseKeepsItsOwnTextAndAThrownOneItsSentence) {
  test::ScopedAppLanguage language;
  AppLocalizations::setActive(QLocale("ko"));
  EXPECT_EQ(failureText(Result<int>::failure("Fixed expense not found").failureValue()), "Fixed expense not found");
  const auto thrown = std::make_exception_ptr(DatabaseException("Statement failed: disk I/O error (code 10)", 10));
  // A Result built from the error object gets its cause too; no prefix, so the sentence alone.
  EXPECT_EQ(failureText(Result<int>::failure("Failed to update budget", thrown).failureValue()),
            failureCauseText(FailureCause::ioError));
  EXPECT_EQ("초기화 실패: " + errorSentence(thrown), "초기화 실패: " + failureCauseText(FailureCause::ioError));
  EXPECT_EQ(errorSentence(std::make_exception_ptr(std::runtime_error("router unavailable"))), "router unavailable");
}

}  // namespace
}  // namespace brumelo
