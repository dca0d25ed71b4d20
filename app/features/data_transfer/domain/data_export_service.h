#pragma once
// Builds the workbook of every live expense, newest first. It only reads.
#include <QByteArray>

#include "features/data_transfer/domain/export_localized_strings.h"

namespace brumelo {

class CategoryService;
class ExpenseRepository;

class DataExportService {
 public:
  DataExportService(ExpenseRepository& expenses, CategoryService& categories)
      : expenses_(expenses), categories_(categories) {}

  // The encoded workbook. Throws AppException "Exception: " + one of the record's messages when
  // the expenses cannot be read, there are none, or encoding fails; errors of the services
  // called pass through.
  QByteArray exportToBytes(const ExportLocalizedStrings& texts);

 private:
  ExpenseRepository& expenses_;
  CategoryService& categories_;
};

}  // namespace brumelo
