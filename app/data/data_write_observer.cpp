#include "data/data_write_observer.h"

namespace brumelo {

void DataWriteObserver::markWritten(Database&, const QString&, const SqlArgs&) {}
void DataWriteObserver::markDeleted(Database&, const QString&, const SqlValue&, const std::optional<QString>&) {}

namespace {

class SilentObserver final : public DataWriteObserver {
 public:
  bool wantsRows() const override { return false; }
  void rowWritten(const QString&, const Row&) override {}
  void rowDeleted(const QString&, const SqlValue&, const std::optional<QString>&) override {}
  void singletonWritten(const Row&) override {}
};

}  // namespace

std::shared_ptr<DataWriteObserver> silentDataWriteObserver() { return std::make_shared<SilentObserver>(); }

}  // namespace brumelo
