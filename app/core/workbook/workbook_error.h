#pragma once
// A workbook that cannot be read: not a package, a broken or oversized part, a part the package
// does not lead to, or content the format does not allow.
#include "core/error.h"

namespace brumelo::workbook {

class WorkbookError : public AppException {
 public:
  using AppException::AppException;
};

}  // namespace brumelo::workbook
