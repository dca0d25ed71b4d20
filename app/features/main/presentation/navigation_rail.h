#pragma once
// The scaffold's navigation rail: the application mark (and, extended, the product name), the five
// tab destinations, and at the bottom the widgets the scaffold adds (add-expense, sync, session
// timer). Extended, each destination shows its label beside the icon; compact, the icon alone with
// the label as its tooltip.
#include <QFrame>
#include <QList>

#include "widgets/click_card.h"

class QLabel;
class QVBoxLayout;

namespace brumelo {

// A destination is a clickable card: Enter and Space select it, and it shows the focus ring.
class RailDestination : public ClickCard {
  Q_OBJECT
 public:
  RailDestination(const QString& label, const QString& icon, QWidget* parent = nullptr);

  void setExtended(bool extended);
  bool isExtended() const { return extended_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString icon_;
  bool extended_ = true;
};

class NavigationRail : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kExtendedWidth = 240;
  static constexpr int kCompactWidth = 80;

  explicit NavigationRail(QWidget* parent = nullptr);

  void setExtended(bool extended);
  bool isExtended() const { return extended_; }
  void setSelectedIndex(int index);
  int selectedIndex() const { return selected_; }
  const QList<RailDestination*>& destinations() const { return destinations_; }

  // Adds a widget to the bottom area, below the divider, in order.
  void addBottomWidget(QWidget* widget);

 signals:
  void destinationSelected(int index);

 private:
  QList<RailDestination*> destinations_;
  QLabel* productName_ = nullptr;
  QVBoxLayout* bottom_ = nullptr;
  bool extended_ = true;
  int selected_ = 0;
};

}  // namespace brumelo
