#pragma once
// The period chips of the category screens: "이번 주", "이번 달" and "지난 달" (Korean in every
// language), the current one checked. A pick of any chip, the checked one too, is reported.
#include <QWidget>
#include <array>

#include "features/statistics/domain/period_filter.h"

class QPushButton;

namespace brumelo {

class PeriodChips : public QWidget {
  Q_OBJECT

 public:
  PeriodChips(statistics::PeriodFilter current, QWidget* parent = nullptr);
  QPushButton* chip(statistics::PeriodFilter period) const;

 signals:
  void picked(statistics::PeriodFilter period);

 private:
  std::array<QPushButton*, 3> chips_{};
};

}  // namespace brumelo
