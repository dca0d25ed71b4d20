#pragma once
// The budget panel and the category panel: side by side in the ratio 1 : 2 with their tops
// aligned from a width of 800 on, stacked (the budget panel first) below it.
#include <QWidget>

class QBoxLayout;

namespace brumelo {

class DashboardTopRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSideBySideFrom = 800;

  DashboardTopRow(QWidget* budgetPanel, QWidget* categoryPanel, QWidget* parent = nullptr);

  bool isSideBySide() const { return sideBySide_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(bool sideBySide);

  QWidget* budgetPanel_;
  QWidget* categoryPanel_;
  QBoxLayout* layout_;
  bool sideBySide_ = false;
};

}  // namespace brumelo
