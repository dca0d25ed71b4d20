#pragma once
// A workbook that cannot be read: not a package, a broken or oversized part, a part the package
// does not lead to, or content the format does not allow. The kind says which, for the sentence a
// user reads; the message is the technical detail (English) for the log.
#include "core/error.h"

namespace brumelo::workbook {

class WorkbookError : public AppException {
 public:
  enum class Kind {
    notWorkbook,   // not a zip archive, or no workbook inside
    fileTooLarge,  // the file itself is over the limit
    tooManyParts,
    tooLargeUnpacked,  // a part or all parts inflate beyond the limits
    brokenPart,        // a part that cannot be inflated, a name given twice
    missingPart,       // a part the package refers to is not there
    encrypted,
    pointsOutside,  // a link that leaves the package
    declaresDtd,    // a DTD or an entity: never in a workbook, the mark of a hostile file
    malformed,      // content the format does not allow
  };

  WorkbookError(Kind kind, const QString& message) : AppException(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace brumelo::workbook
