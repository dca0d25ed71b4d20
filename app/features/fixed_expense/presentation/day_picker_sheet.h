#pragma once
// The payment-day chooser: a panel 350 high at the bottom of the window over a dimmed backdrop,
// with a title, a hint and the days 1 to 31 in seven columns, the selected day highlighted. A
// chosen day is handed to the callback and closes the sheet; Esc or a click on the backdrop
// closes it without a choice. Tab goes round the days and never reaches the form underneath;
// the arrows move by a day or a week and Enter chooses.
#include <QWidget>
#include <functional>

class QPushButton;

namespace brumelo {

class DayPickerSheet : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPanelHeight = 350;

  // Covers `window` (its top-level widget) until it closes, then deletes itself.
  DayPickerSheet(QWidget* window, int selectedDay, std::function<void(int)> onSelected);

  QWidget* panel() const { return panel_; }
  // The cell of `day` (1…31).
  QPushButton* dayButton(int day) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void place();
  void choose(int day);

  QWidget* panel_;
  std::vector<QPushButton*> days_;
  std::function<void(int)> onSelected_;
};

}  // namespace brumelo
