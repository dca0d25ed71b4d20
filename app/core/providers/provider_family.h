#pragma once
// A family: one provider per key (a month, an id, a text), made on first use and named
// "familyName(key)". Members are auto-disposed by default. Example:
//   inline const ProviderFamily<FutureProvider<QList<Expense>>, QDate> monthlyExpensesProvider{
//       "monthlyExpensesProvider", [](Ref& ref, QDate month) -> QCoro::Task<QList<Expense>> { ... }};
//   container.invalidate(monthlyExpensesProvider(QDate(2026, 3, 1)));
// The builder takes the key by value, so a coroutine builder keeps its own copy.
#include <QVariant>
#include <map>
#include <memory>
#include <type_traits>

#include "core/providers/provider_container.h"

namespace brumelo {

template <class P, class Key>
class ProviderFamily {
 public:
  using Result = std::invoke_result_t<typename P::Builder, Ref&>;
  using Builder = std::function<Result(Ref&, Key)>;

  ProviderFamily(QString name, Builder builder, Lifetime lifetime = Lifetime::autoDispose)
      : name_(std::move(name)), builder_(std::move(builder)), lifetime_(lifetime) {}
  ProviderFamily(const ProviderFamily&) = delete;
  ProviderFamily& operator=(const ProviderFamily&) = delete;

  const QString& name() const { return name_; }

  // The member for `key`; the same object for equal keys.
  const P& operator()(const Key& key) const {
    auto it = members_.find(key);
    if (it == members_.end()) {
      auto member = std::make_unique<P>(
          name_ + QStringLiteral("(") + QVariant::fromValue(key).toString() + QStringLiteral(")"),
          [builder = builder_, key](Ref& ref) { return builder(ref, key); }, lifetime_);
      member->family_ = this;
      member->familyKey_ = key;
      it = members_.emplace(key, std::move(member)).first;
    }
    return *it->second;
  }

  // Replaces the builder of every member in the container that is given this override.
  Override overrideWith(Builder builder) const {
    return Override(this, [builder = std::move(builder)](ProviderContainer& container, const ProviderBase& provider) {
      const Key key = provider.familyKey<Key>();
      typename P::Builder memberBuilder = [builder, key](Ref& ref) { return builder(ref, key); };
      return std::unique_ptr<ElementBase>(
          std::make_unique<typename P::Element>(container, provider, P::wrap(memberBuilder)));
    });
  }

 private:
  QString name_;
  Builder builder_;
  Lifetime lifetime_;
  mutable std::map<Key, std::unique_ptr<P>> members_;
};

}  // namespace brumelo
