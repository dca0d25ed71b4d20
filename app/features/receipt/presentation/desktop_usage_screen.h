#pragma once
// How many AI analyses are used and left today and this month, and, while the backend offers ad
// rewards, the ad bonus earned with a button to watch an ad for more. The list reloads from the
// backend on opening, from the app bar's refresh button and on F5; Esc goes back.
#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "services/app_config_service.h"

class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace brumelo {

class AdService;

struct UsageScreenServices {
  std::function<QCoro::Task<RateLimitInfo>()> fetchUsage;  // asks the backend every time
  std::function<QCoro::Task<AdBonusGrant>()> grantAdBonus;
  std::shared_ptr<AdService> ads;
  std::function<void()> close;
};

UsageScreenServices makeUsageScreenServices(std::shared_ptr<AppConfigService> config, std::shared_ptr<AdService> ads,
                                            std::function<void()> close);

class DesktopUsageScreen : public QWidget {
  Q_OBJECT

 public:
  explicit DesktopUsageScreen(UsageScreenServices services, QWidget* parent = nullptr);

  // Shows the progress view, fetches the usage and shows it; the old figures stay on failure.
  QCoro::Task<> loadUsage();
  QCoro::Task<> handleWatchAd();

  const std::optional<RateLimitInfo>& usage() const { return usage_; }
  bool isLoading() const { return isLoading_; }
  bool isAdLoading() const { return isAdLoading_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void setLoading(bool loading);
  void setAdLoading(bool loading);
  void rebuildList();
  void onRewarded();

  UsageScreenServices services_;
  std::optional<RateLimitInfo> usage_;
  bool isLoading_ = true;
  bool isAdLoading_ = false;
  QPushButton* refresh_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QPushButton* watchAd_ = nullptr;
};

}  // namespace brumelo
