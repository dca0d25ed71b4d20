#pragma once
// The state of the data management screen: the operation running (the status box shows while one
// runs and the tiles wait), and what the latest step has to show once — a message for the bar or
// an import result for its dialog.
#include <QString>
#include <optional>

#include "features/data_transfer/domain/import_result.h"

namespace brumelo {

enum class DataMessageKind { info, error, success };

struct DataManagementMessage {
  QString text;
  DataMessageKind kind = DataMessageKind::info;
  bool operator==(const DataManagementMessage&) const = default;
};

// What the rows of a progress are.
enum class ProgressRows { imported, deleted };

// Rows done of rows to do while an import writes (rows saved) or a reset deletes.
struct ImportProgress {
  int saved = 0;
  int total = 0;
  ProgressRows rows = ProgressRows::imported;
  bool operator==(const ImportProgress&) const = default;
};

struct DataManagementUiState {
  // The running operation's text; none when idle.
  std::optional<QString> status;
  std::optional<ImportProgress> progress;
  // Shown by the state that carries it; the next state carries none.
  std::optional<DataManagementMessage> message;
  std::optional<ImportResult> importResult;

  bool isBusy() const { return status.has_value(); }
};

}  // namespace brumelo
