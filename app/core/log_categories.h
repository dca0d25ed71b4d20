/*
 * Declares the accessor functions through which code names its category when it logs, as in
 * logWarning(lcDesktop(), ...). The names that rules match are given with the definitions in
 * log_categories.cpp.
 */
#pragma once
// One logging category per component, so QT_LOGGING_RULES can silence a component
// ("brumelo.auth=false") without touching the others.
#include <QLoggingCategory>

namespace brumelo {

// Each macro declares a function returning a const QLoggingCategory reference; a use links only if
// a definition has the same identifier and namespace.
Q_DECLARE_LOGGING_CATEGORY(lcAuth)
Q_DECLARE_LOGGING_CATEGORY(lcBackend)
Q_DECLARE_LOGGING_CATEGORY(lcCrashReporting)
Q_DECLARE_LOGGING_CATEGORY(lcDailyBudget)
Q_DECLARE_LOGGING_CATEGORY(lcDataSync)
Q_DECLARE_LOGGING_CATEGORY(lcDb)
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
Q_DECLARE_LOGGING_CATEGORY(lcDesktopMigration)
Q_DECLARE_LOGGING_CATEGORY(lcDuplicateDetection)
Q_DECLARE_LOGGING_CATEGORY(lcExpenseDatabase)
Q_DECLARE_LOGGING_CATEGORY(lcExpenseEntry)
Q_DECLARE_LOGGING_CATEGORY(lcExpenseDataSource)
Q_DECLARE_LOGGING_CATEGORY(lcFiles)
Q_DECLARE_LOGGING_CATEGORY(lcFixedExpense)
Q_DECLARE_LOGGING_CATEGORY(lcIcons)
Q_DECLARE_LOGGING_CATEGORY(lcInstance)
Q_DECLARE_LOGGING_CATEGORY(lcPrefs)
Q_DECLARE_LOGGING_CATEGORY(lcProvider)
Q_DECLARE_LOGGING_CATEGORY(lcRouter)
Q_DECLARE_LOGGING_CATEGORY(lcSyncPush)

}  // namespace brumelo
