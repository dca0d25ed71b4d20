#pragma once
// The cards of the AI usage screen: one quota period (used, base limit, ad bonus, remaining, with
// a progress bar that turns red once nothing is left) and the ad bonus summary.
#include <QColor>
#include <QFrame>
#include <QString>

namespace brumelo {

struct UsagePeriod {
  QString title;
  QString icon;  // a material icon name
  QColor accent;
  int used = 0;
  int baseLimit = 0;
  int bonus = 0;
  int remaining = 0;

  // used ÷ (base limit + bonus) within 0 … 1; 0 when base limit + bonus is below 1.
  double progress() const;
  bool exhausted() const { return remaining < 1; }
};

class UsageCard : public QFrame {
  Q_OBJECT

 public:
  UsageCard(const UsagePeriod& period, QWidget* parent = nullptr);
  // The colour the bar is drawn in: red when exhausted, else the accent.
  QColor barColor() const { return barColor_; }

 private:
  QColor barColor_;
};

class BonusInfoCard : public QFrame {
  Q_OBJECT

 public:
  BonusInfoCard(int dailyBonus, int monthlyBonus, int bonusPerWatch, QWidget* parent = nullptr);
};

namespace usageColors {
inline QColor blue() { return QColor::fromRgb(0x21, 0x96, 0xF3); }
inline QColor purple() { return QColor::fromRgb(0x9C, 0x27, 0xB0); }
inline QColor red() { return QColor::fromRgb(0xE5, 0x39, 0x35); }
inline QColor green() { return QColor::fromRgb(0x2E, 0x7D, 0x32); }
inline QColor orange() { return QColor::fromRgb(0xFB, 0x8C, 0x00); }
}  // namespace usageColors

}  // namespace brumelo
