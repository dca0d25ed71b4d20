#pragma once
// What the currency settings page sees and may do: the currency in force, which it follows, and
// storing another one. The composition builds it over its container; the page holds it instead
// of the container.
#include <QObject>
#include <QString>

#include "core/currency/currency_config.h"

namespace brumelo {

class ProviderContainer;

class CurrencySettingsModel : public QObject {
  Q_OBJECT
 public:
  // Follows the container's currency configuration; `container` outlives the model.
  explicit CurrencySettingsModel(ProviderContainer& container, QObject* parent = nullptr);

  CurrencyConfig current() const;
  // Stores "KRW", "JPY" or "USD" as the chosen currency and has every amount shown again in it.
  // Throws when the choice cannot be stored; the currency in force stays then.
  void choose(const QString& code);

 signals:
  void currencyChanged();

 private:
  ProviderContainer& container_;
};

}  // namespace brumelo
