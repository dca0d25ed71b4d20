#pragma once
// A plain provider: a value built once and cached until it is invalidated or a provider it watches
// changes. Example:
//   inline const Provider<std::shared_ptr<BudgetRepository>> budgetRepositoryProvider{
//       "budgetRepositoryProvider", [](Ref&) { return std::make_shared<BudgetRepositoryImpl>(...); }};
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/providers/provider_container.h"

namespace brumelo {

// The common part of every provider kind: a builder, overrides of it, and its element type.
// `Derived::wrap` turns the builder that users write into the element's builder.
template <class Derived, class ElementT, class UserBuilder>
class BuiltProvider : public ProviderBase {
 public:
  using Element = ElementT;
  using Builder = UserBuilder;

  BuiltProvider(QString name, Builder builder, Lifetime lifetime)
      : ProviderBase(std::move(name), lifetime), builder_(std::move(builder)) {}

  const ProviderBase& providerOf() const { return *this; }

  std::unique_ptr<ElementBase> createElement(ProviderContainer& container) const override {
    return std::make_unique<ElementT>(container, *this, Derived::wrap(builder_));
  }

  // Replaces the builder in the container that is given this override.
  Override overrideWith(Builder builder) const {
    return Override(this, [builder = std::move(builder)](ProviderContainer& container, const ProviderBase& provider) {
      return std::unique_ptr<ElementBase>(std::make_unique<ElementT>(container, provider, Derived::wrap(builder)));
    });
  }

  static typename ElementT::Builder wrap(const Builder& builder) { return builder; }

 private:
  Builder builder_;
};

template <class T>
class ProviderElement : public ElementBase {
 public:
  using Builder = std::function<T(Ref&)>;

  ProviderElement(ProviderContainer& container, const ProviderBase& provider, Builder builder)
      : ElementBase(container, provider), builder_(std::move(builder)) {}

  const T& value() const { return *value_; }

 protected:
  void performBuild(Ref& ref) override {
    T next = builder_(ref);
    previous_ = std::exchange(value_, std::move(next));
  }
  void announceRebuild() override {
    std::optional<T> previous = std::exchange(previous_, std::nullopt);
    notifyListeners<T>(previous ? &*previous : nullptr, *value_);
  }
  void releaseValue() override {
    previous_.reset();
    value_.reset();
  }

 private:
  Builder builder_;
  std::optional<T> value_;
  std::optional<T> previous_;
};

template <class T>
class Provider : public BuiltProvider<Provider<T>, ProviderElement<T>, std::function<T(Ref&)>> {
  using Base = BuiltProvider<Provider<T>, ProviderElement<T>, std::function<T(Ref&)>>;

 public:
  using Value = T;
  using ListenValue = T;
  static constexpr int kChannel = ElementBase::kValueChannel;

  Provider(QString name, typename Base::Builder builder, Lifetime lifetime = Lifetime::keepAlive)
      : Base(std::move(name), std::move(builder), lifetime) {}

  static const T& valueOf(ProviderElement<T>& element) { return element.value(); }

  Override overrideWithValue(T value) const {
    return this->overrideWith([value = std::move(value)](Ref&) { return value; });
  }
};

}  // namespace brumelo
