#pragma once
// The statistics tab's month: a previous-month button, "2026년 5월" in a lightly bordered box and a
// next-month button that is off on the current month, so the selection never passes it.
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace brumelo {

class StatsMonthSelector : public QWidget {
  Q_OBJECT
 public:
  explicit StatsMonthSelector(QWidget* parent = nullptr);

  // Shows (year, month); `current` is this month, by the clock at the call.
  void show(int year, int month, bool current);
  QPushButton* previousButton() const { return previous_; }
  QPushButton* nextButton() const { return next_; }
  QString labelText() const;

 signals:
  void previousRequested();
  void nextRequested();

 private:
  QPushButton* previous_;
  QLabel* label_;
  QPushButton* next_;
};

// The month before and after (year, month), across the year's ends.
std::pair<int, int> monthBefore(int year, int month);
std::pair<int, int> monthAfter(int year, int month);

}  // namespace brumelo
