#pragma once
// What a statistics page shows of a read: the value, or the sentence of its failure in the user's
// language (logged with its cause). The page still checks that it is open and that no newer read
// was started before it shows the outcome.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/result.h"
#include "l10n/failure_text.h"

namespace brumelo {

template <class T>
struct LoadOutcome {
  std::optional<T> value;
  QString error;  // empty with a value
};

// Awaits `reading`; `what` names it in the log ("Category analysis").
template <class T>
QCoro::Task<LoadOutcome<T>> readOutcome(QCoro::Task<Result<T>> reading, QPointer<QWidget> context, QString what) {
  LoadOutcome<T> outcome;
  try {
    Result<T> result = co_await std::move(reading);
    if (result.isSuccess()) {
      outcome.value = result.data();
      co_return outcome;
    }
    logWarning(lcStatistics(), what + QStringLiteral(" failed: ") + result.message());
    outcome.error = failureText(result.failureValue(), context.data());
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    logWarning(lcStatistics(), what + QStringLiteral(" could not be read: ") + errorText(error));
    outcome.error = errorSentence(error, context.data());
  }
  co_return outcome;
}

}  // namespace brumelo
