#pragma once
// A row of panels that stand side by side (with the given stretch shares, aligned at the top) from
// a width of 900 and are stacked below it.
#include <QWidget>
#include <vector>

class QBoxLayout;

namespace brumelo {

class ResponsiveRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int wideFrom = 900;
  ResponsiveRow(int gap, QWidget* parent = nullptr);
  void addPanel(QWidget* panel, int share);
  bool sideBySide() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange();
  QBoxLayout* layout_;
  std::vector<std::pair<QWidget*, int>> panels_;
};

}  // namespace brumelo
