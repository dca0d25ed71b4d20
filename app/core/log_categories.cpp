/*
 * Defines the category objects behind the lc functions, each built on first use with the name that
 * logging rules match. The names share the "brumelo." prefix because the message handler in
 * log.cpp tests for it: a category without it would go to the previously installed handler and
 * miss the log sink.
 */
#include "core/log_categories.h"

namespace brumelo {

// A rule matches the whole name unless it has a wildcard: "brumelo.fixedexpense=false" leaves
// "brumelo.fixedexpense.entry" on, while "brumelo.fixedexpense*=false" silences both.
Q_LOGGING_CATEGORY(lcAiAnalysis, "brumelo.aianalysis")
Q_LOGGING_CATEGORY(lcAuth, "brumelo.auth")
Q_LOGGING_CATEGORY(lcBackend, "brumelo.backend")
Q_LOGGING_CATEGORY(lcCrashReporting, "brumelo.crashreporting")
Q_LOGGING_CATEGORY(lcDailyBudget, "brumelo.dailybudget")
Q_LOGGING_CATEGORY(lcDashboard, "brumelo.dashboard")
Q_LOGGING_CATEGORY(lcDataSync, "brumelo.datasync")
Q_LOGGING_CATEGORY(lcDb, "brumelo.db")
Q_LOGGING_CATEGORY(lcDesktop, "brumelo.desktop")
Q_LOGGING_CATEGORY(lcDesktopMigration, "brumelo.desktop.migration")
Q_LOGGING_CATEGORY(lcDuplicateDetection, "brumelo.duplicatedetection")
Q_LOGGING_CATEGORY(lcExpenseDatabase, "brumelo.expensedatabase")
Q_LOGGING_CATEGORY(lcExpenseDataSource, "brumelo.expensedatasource")
Q_LOGGING_CATEGORY(lcExpenseEntry, "brumelo.expenseentry")
Q_LOGGING_CATEGORY(lcExpenseList, "brumelo.expenselist")
Q_LOGGING_CATEGORY(lcFiles, "brumelo.files")
Q_LOGGING_CATEGORY(lcFixedExpense, "brumelo.fixedexpense")
Q_LOGGING_CATEGORY(lcFixedExpenseEntryVM, "brumelo.fixedexpense.entry")
Q_LOGGING_CATEGORY(lcFixedExpenseVM, "brumelo.fixedexpense.settings")
Q_LOGGING_CATEGORY(lcIcons, "brumelo.icons")
Q_LOGGING_CATEGORY(lcInstance, "brumelo.instance")
Q_LOGGING_CATEGORY(lcPrefs, "brumelo.prefs")
Q_LOGGING_CATEGORY(lcProvider, "brumelo.provider")
Q_LOGGING_CATEGORY(lcRouter, "brumelo.router")
Q_LOGGING_CATEGORY(lcSyncPush, "brumelo.syncpush")
Q_LOGGING_CATEGORY(lcStatistics, "brumelo.statistics")
Q_LOGGING_CATEGORY(lcSync, "brumelo.sync")

}  // namespace brumelo
