#pragma once
// The no-spend days behind a Result boundary; a failure carries a fixed Korean message and the
// exception (a malformed synced row is one).
#include <memory>
#include <vector>

#include "core/providers/provider.h"
#include "core/result.h"
#include "features/challenge/data/no_spend_day_entity.h"

namespace brumelo {

class NoSpendDayDataSource;

class NoSpendDayRepository {
 public:
  virtual ~NoSpendDayRepository() = default;
  virtual Result<std::vector<NoSpendDayEntity>> getAll() = 0;
  virtual Result<std::vector<NoSpendDayEntity>> getByMonth(int year, int month) = 0;
};

class NoSpendDayRepositoryImpl : public NoSpendDayRepository {
 public:
  explicit NoSpendDayRepositoryImpl(std::shared_ptr<NoSpendDayDataSource> dataSource);
  Result<std::vector<NoSpendDayEntity>> getAll() override;
  Result<std::vector<NoSpendDayEntity>> getByMonth(int year, int month) override;

 private:
  std::shared_ptr<NoSpendDayDataSource> dataSource_;
};

extern const Provider<std::shared_ptr<NoSpendDayRepository>> noSpendDayRepositoryProvider;

}  // namespace brumelo
