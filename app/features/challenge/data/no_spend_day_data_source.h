#pragma once
// The synced table no_spend_days, read only: the mobile app detects the days and the sync pull
// writes them. Database errors and malformed rows throw.
#include <vector>

#include "features/challenge/data/no_spend_day_entity.h"

namespace brumelo {

class DatabaseHelper;

class NoSpendDayDataSource {
 public:
  explicit NoSpendDayDataSource(DatabaseHelper& helper);

  // Live days, newest first.
  std::vector<NoSpendDayEntity> getAll();
  // Live days from the month's first midnight to its last day at 23:59:59.000, oldest first.
  std::vector<NoSpendDayEntity> getByMonth(int year, int month);

 private:
  DatabaseHelper& helper_;
};

}  // namespace brumelo
