#pragma once
// What a screen shows for a failure: one sentence in the interface language by what the user can
// do about it (read-only, disk full, locked, damaged, input/output, anything else), after the
// failure's prefix when it has one ("Failed to save expense: "). The technical text (statement,
// SQLite's message and code) stays in the Failure and the log.
//
//   errorLabel->setText(failureText(saved.failureValue(), this));
//   showMessage(resetFailedPrefix + errorSentence(std::current_exception(), this));
#include <QString>
#include <exception>

#include "core/error.h"
#include "core/result.h"

class QWidget;

namespace brumelo {

// The sentence of a ledger failure's cause in the language of `context`'s scope; empty for none.
QString failureCauseText(FailureCause cause, const QWidget* context = nullptr);

// The failure as a user reads it: its prefix and the sentence of its cause; the message itself
// when the ledger was not the cause (a check of ours already speaks to the user).
QString failureText(const Failure& failure, const QWidget* context = nullptr);

// A thrown value as a user reads it: the sentence of its cause, else its text.
QString errorSentence(const std::exception_ptr& error, const QWidget* context = nullptr);

// A category read that failed, as a user reads it: "카테고리를 불러오지 못했습니다." and, for a
// ledger failure, the sentence of its cause. The thrown value's own text belongs in the log.
QString categoriesReadFailureText(const std::exception_ptr& error, const QWidget* context = nullptr);

// What the user is told at start, and keeps seeing, about a ledger that cannot be written.
QString readOnlyLedgerNotice(const QWidget* context = nullptr);

}  // namespace brumelo
