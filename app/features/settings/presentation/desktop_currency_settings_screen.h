#pragma once
// The currency settings page: three tiles (won, yen, dollar), the one in force marked; a tile
// asks for confirmation and then stores its currency, which every amount of the program is shown
// in from then on. Stored amounts stay as they are.
#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QScrollArea;

namespace brumelo {

class CurrencySettingsModel;
class CurrencyTile;

class DesktopCurrencySettingsScreen : public QWidget {
  Q_OBJECT
 public:
  DesktopCurrencySettingsScreen(std::shared_ptr<CurrencySettingsModel> model, std::function<void()> onBack,
                                QWidget* parent = nullptr);
  ~DesktopCurrencySettingsScreen() override;

  // A tile's action: asks, then stores `code` unless it is the currency in force.
  QCoro::Task<> changeCurrency(QString code);
  bool isBusy() const { return busy_; }

 private:
  void showSelection(bool animate);
  void setBusy(bool busy);

  std::shared_ptr<CurrencySettingsModel> model_;
  std::vector<CurrencyTile*> tiles_;
  QScrollArea* scroll_ = nullptr;
  QWidget* busyView_ = nullptr;
  bool busy_ = false;
};

}  // namespace brumelo
