#pragma once
// The six key figures of the selected month (budget, spent, remaining or over, usage, no-spend
// days, change against the month before), read from both months' reviews together. From a width
// of 900 they stand in one line; below it three to a line.
#include <QWidget>
#include <optional>
#include <utility>

#include "core/result.h"
#include "features/statistics/domain/monthly_review_entity.h"
#include "features/statistics/presentation/latest_query.h"

class QGridLayout;

namespace brumelo {

class StatsTabModel;

class KpiTileRow : public QWidget {
  Q_OBJECT
 public:
  KpiTileRow(StatsTabModel& model, QWidget* parent = nullptr);

  void setKey(const StatsQueryKey& key);
  void redraw() { draw(); }
  // The shown tiles' label and value texts, in order (empty while loading or after a failure).
  QList<std::pair<QString, QString>> shownTiles() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  using Reviews = std::pair<Result<MonthlyReviewEntity>, Result<MonthlyReviewEntity>>;
  QCoro::Task<Reviews> readBoth(int year, int month);
  void draw();
  void placeTiles();

  StatsTabModel& model_;
  KeyedQuery<Reviews> query_;
  QWidget* body_ = nullptr;
  QList<QWidget*> tiles_;
  QGridLayout* grid_ = nullptr;
  int columns_ = 0;
};

}  // namespace brumelo
