#pragma once
// Tab 4 of the scaffold: a launcher grid of the settings and management screens, and the links to
// the application information and help below it. The AI usage entry is shown while the server's
// usage quota is on (read each time the grid is built), the currency entry when the computer's
// language is not Korean. The grid has 6 columns when the tab is wider than 800, else 4.
#include <QList>
#include <QWidget>
#include <functional>

#include "widgets/click_card.h"

class QGridLayout;

namespace brumelo {

// One grid entry: a 44 by 44 rounded square in its tint at one tenth opacity with the icon in the
// tint, and the label below on one line (elided when too long). The whole entry is the button.
class GridMenuItem : public ClickCard {
  Q_OBJECT
 public:
  GridMenuItem(const QString& label, const QString& icon, const QColor& tint, QString location,
               QWidget* parent = nullptr);

  const QString& location() const { return location_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString icon_;
  QColor tint_;
  QString location_;
};

// What the More tab needs from the rest of the application; the composition root fills it.
struct MoreTabNavigation {
  // Opens the page of a location on top.
  std::function<void(const QString& location)> open;
  // Whether the server's usage quota is on, read at each build of the grid.
  std::function<bool()> usageQuotaOn;
};

class DesktopMoreTab : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideColumns = 6;
  static constexpr int kNarrowColumns = 4;
  static constexpr int kWideAbove = 800;

  // `showCurrency`: whether the currency entry shows at first; the composition root tells the
  // changes through setShowCurrency.
  DesktopMoreTab(MoreTabNavigation navigation, bool showCurrency, QWidget* parent = nullptr);

  // Builds the grid again (reading the quota flag anew).
  void rebuild();
  void setShowCurrency(bool show);
  int columnCount() const { return columns_; }
  const QList<GridMenuItem*>& entries() const { return entries_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void layOut();
  void open(const QString& location);

  MoreTabNavigation navigation_;
  QWidget* gridHost_;
  QGridLayout* grid_;
  QList<GridMenuItem*> entries_;
  int columns_ = kNarrowColumns;
  bool showCurrency_ = false;
};

}  // namespace brumelo
