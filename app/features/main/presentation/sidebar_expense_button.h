#pragma once
// The rail's add-expense button: extended, a 160 by 44 button "지출" with a plus; compact, a square
// plus button. It opens a menu above itself: direct entry, receipt scan, bulk entry from a sheet.
#include <QPushButton>
#include <functional>

class QMenu;

namespace brumelo {

class SidebarExpenseButton : public QPushButton {
  Q_OBJECT
 public:
  // `navigate` pushes the chosen entry's location.
  explicit SidebarExpenseButton(std::function<void(const QString& location)> navigate, QWidget* parent = nullptr);

  void setExtended(bool extended);
  QMenu* entryMenu() const { return menu_; }

  // The menu's entries: value ("manual", "receipt", "bulk") and the location each opens.
  static QString locationFor(const QString& value);

 private:
  void openMenu();

  QMenu* menu_;
};

}  // namespace brumelo
