/*
 * Connects observable state objects to the provider container. The element runs the builder, keeps
 * the resulting holder and subscribes to it; a state change then passes from the holder through
 * changed() to the provider's listeners, and afterwards to the dependants on the value channel.
 * Two accessors share that one element: the provider yields the state, its notifier the holder. A
 * teardown saves the last state until the rebuild is announced, so listeners get both the old and
 * the new one.
 */
#pragma once
// State providers. A state-holder provider builds a view model (a StateHolder<State>); reading or
// watching it gives the state, and every setState tells listeners and rebuilds dependants.
// `provider.notifier` gives the view model itself: watching it rebuilds a dependant only when the
// view model is replaced. A state provider is the same over a StateController<T> that holds one
// plain value. Examples:
//   inline const StateProvider<int> expenseDataVersionProvider{
//       "expenseDataVersionProvider", [](Ref&) { return 0; }};
//   container.read(expenseDataVersionProvider.notifier).update([](int v) { return v + 1; });
//   inline const StateHolderProvider<DashboardViewModel> dashboardViewModelProvider{
//       "dashboardViewModelProvider", [](Ref& ref) { return std::make_shared<DashboardViewModel>(...); }};
#include <memory>
#include <optional>

#include "core/providers/provider.h"
#include "core/providers/state_holder.h"

namespace brumelo {

template <class VM>
class StateHolderElement : public ElementBase {
 public:
  using State = typename VM::StateType;
  using Builder = std::function<std::shared_ptr<VM>(Ref&)>;

  StateHolderElement(ProviderContainer& container, const ProviderBase& provider, Builder builder)
      : ElementBase(container, provider), builder_(std::move(builder)) {}
  ~StateHolderElement() override { detachHolder(); }

  VM& holder() const { return *holder_; }
  const State& state() const { return holder_->state(); }

 protected:
  // The null check comes before holder_ is assigned, so holder() and state() have an object to
  // dereference after a successful build. The earlier holder must be detached by then, because the
  // assignment removes no listener.
  void performBuild(Ref& ref) override {
    std::shared_ptr<VM> built = builder_(ref);
    if (!built) throw AppException(name() + QStringLiteral(" built no state holder"));
    holder_ = std::move(built);
    listenerId_ = holder_->addListener([this](const State& previous, const State& next) { changed(previous, next); });
  }
  // With state 3 before the teardown and 0 after the rebuild, listeners get 3 and 0; with nothing
  // saved, the previous pointer is null. The exchange empties previous_, so an old state is
  // reported only once.
  void announceRebuild() override {
    std::optional<State> previous = std::exchange(previous_, std::nullopt);
    notifyListeners<State>(previous ? &*previous : nullptr, holder_->state());
  }
  // Copies the state before detaching, as the reset may destroy the holder.
  void afterTeardown() override {
    if (holder_) previous_ = holder_->state();
    detachHolder();
  }
  void releaseValue() override {
    previous_.reset();
    detachHolder();
  }

 private:
  // Others may share the holder and keep it alive, so the listener, which captures this element,
  // must go before the reference does. A second call finds holder_ empty and does nothing.
  void detachHolder() {
    if (!holder_) return;
    holder_->removeListener(listenerId_);
    holder_.reset();
  }
  void changed(const State& previous, const State& next) {
    // The argument next refers to state inside the holder, so this reference also keeps it valid
    // while listeners run.
    const std::shared_ptr<VM> keep = holder_;  // a listener may dispose this value
    const auto alive = aliveWatch();
    ChangeBatch batch;
    notifyListeners<State>(&previous, next);
    // A listener may have destroyed this element, so its members are used only while it is alive.
    if (!expired(alive)) markDependantsStale(kValueChannel);
  }

  Builder builder_;
  std::shared_ptr<VM> holder_;
  int listenerId_ = 0;
  std::optional<State> previous_;
};

// `provider.notifier`: the state holder itself.
template <class VM>
class NotifierOf {
 public:
  using Element = StateHolderElement<VM>;
  using Value = VM&;
  static constexpr int kChannel = ElementBase::kInstanceChannel;

  explicit NotifierOf(const ProviderBase& provider) : provider_(provider) {}
  const ProviderBase& providerOf() const { return provider_; }
  static VM& valueOf(Element& element) { return element.holder(); }

 private:
  const ProviderBase& provider_;
};

template <class VM, class UserBuilder, class Derived>
class StateProviderBase : public BuiltProvider<Derived, StateHolderElement<VM>, UserBuilder> {
  using Base = BuiltProvider<Derived, StateHolderElement<VM>, UserBuilder>;

 public:
  using State = typename VM::StateType;
  using Value = State;
  using ListenValue = State;
  static constexpr int kChannel = ElementBase::kValueChannel;

  StateProviderBase(QString name, UserBuilder builder, Lifetime lifetime)
      : Base(std::move(name), std::move(builder), lifetime), notifier(*this) {}

  static const State& valueOf(StateHolderElement<VM>& element) { return element.state(); }

  const NotifierOf<VM> notifier;
};

template <class VM>
class StateHolderProvider
    : public StateProviderBase<VM, std::function<std::shared_ptr<VM>(Ref&)>, StateHolderProvider<VM>> {
  using Base = StateProviderBase<VM, std::function<std::shared_ptr<VM>(Ref&)>, StateHolderProvider<VM>>;

 public:
  StateHolderProvider(QString name, typename Base::Builder builder, Lifetime lifetime = Lifetime::keepAlive)
      : Base(std::move(name), std::move(builder), lifetime) {}

  // Each build returns the same holder, so its state survives a rebuild.
  Override overrideWithValue(std::shared_ptr<VM> holder) const {
    return this->overrideWith([holder = std::move(holder)](Ref&) { return holder; });
  }
};

template <class T>
class StateProvider : public StateProviderBase<StateController<T>, std::function<T(Ref&)>, StateProvider<T>> {
  using Base = StateProviderBase<StateController<T>, std::function<T(Ref&)>, StateProvider<T>>;

 public:
  StateProvider(QString name, typename Base::Builder builder, Lifetime lifetime = Lifetime::keepAlive)
      : Base(std::move(name), std::move(builder), lifetime) {}

  // Each build wraps the plain value in a new controller, so a rebuild drops what update() had
  // set.
  static typename StateHolderElement<StateController<T>>::Builder wrap(const typename Base::Builder& builder) {
    return [builder](Ref& ref) { return std::make_shared<StateController<T>>(builder(ref)); };
  }

  Override overrideWithValue(T value) const {
    return this->overrideWith([value = std::move(value)](Ref&) { return value; });
  }
};

}  // namespace brumelo
