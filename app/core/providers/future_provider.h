#pragma once
// A future provider: a value built by a QCoro task. Reading it gives an AsyncValue (loading, data or
// error); listeners hear loading and then the outcome. A rebuild (invalidation, or a change of what
// the builder watched) while a task is still running drops that task's result. `future(provider)`
// awaits the outcome of the current build. Example:
//   inline const FutureProvider<CalendarMonthData> calendarDataProvider{
//       "calendarDataProvider", [](Ref& ref) -> QCoro::Task<CalendarMonthData> { ... },
//       Lifetime::autoDispose};
// A builder that co_awaits checks ref.mounted() before using the Ref again.
#include <QCoroTask>
#include <memory>
#include <optional>
#include <vector>

#include "core/providers/async_value.h"
#include "core/providers/one_shot.h"
#include "core/providers/provider.h"

namespace brumelo {

namespace detail {

template <class T>
QCoro::Task<T> readyTask(T value) {
  co_return value;
}

}  // namespace detail

template <class T>
class FutureElement : public ElementBase {
 public:
  using Builder = std::function<QCoro::Task<T>(Ref&)>;

  FutureElement(ProviderContainer& container, const ProviderBase& provider, Builder builder)
      : ElementBase(container, provider), builder_(std::move(builder)) {}
  ~FutureElement() override {
    for (const auto& waiter : std::exchange(waiters_, {})) {
      waiter->resolve(
          AsyncValue<T>::error(std::make_exception_ptr(AppException(name() + QStringLiteral(" was disposed")))));
    }
  }

  const AsyncValue<T>& value() const { return value_; }

  // Waits for the outcome of the running build (the first one that is not superseded).
  QCoro::Task<AsyncValue<T>> nextOutcome() {
    auto waiter = std::make_shared<OneShot<AsyncValue<T>>>();
    waiters_.push_back(waiter);
    return awaitOneShot(waiter);
  }

 protected:
  void performBuild(Ref& ref) override {
    previous_ = std::exchange(value_, AsyncValue<T>::loading());
    inBuild_ = true;
    try {
      run(this, currentRef(), builder_(ref));
    } catch (...) {
      value_ = AsyncValue<T>::error(std::current_exception());
    }
    inBuild_ = false;
    if (!value_.isLoading()) resolveWaiters();
  }
  void announceRebuild() override {
    std::optional<AsyncValue<T>> previous = std::exchange(previous_, std::nullopt);
    notifyListeners<AsyncValue<T>>(previous ? &*previous : nullptr, value_);
  }
  void releaseValue() override {
    previous_.reset();
    value_ = AsyncValue<T>::loading();
  }
  bool isBusy() const override { return !waiters_.empty(); }

 private:
  static QCoro::Task<> run(FutureElement* self, std::shared_ptr<Ref> ref, QCoro::Task<T> task) {
    AsyncValue<T> outcome;
    try {
      outcome = AsyncValue<T>::data(co_await std::move(task));
    } catch (...) {
      outcome = AsyncValue<T>::error(std::current_exception());
    }
    if (!ref->mounted()) co_return;  // superseded by a rebuild, or disposed
    self->complete(std::move(outcome));
  }

  void complete(AsyncValue<T> outcome) {
    if (inBuild_) {
      value_ = std::move(outcome);
      return;
    }
    const auto alive = aliveWatch();
    {
      ChangeBatch batch;
      const AsyncValue<T> previous = std::exchange(value_, std::move(outcome));
      notifyListeners<AsyncValue<T>>(&previous, value_);
      if (expired(alive)) return;
      markDependantsStale(kValueChannel);
    }
    if (expired(alive)) return;
    resolveWaiters();
  }

  void resolveWaiters() {
    if (waiters_.empty()) return;
    for (const auto& waiter : std::exchange(waiters_, {})) waiter->resolve(value_);
    container().scheduleDisposeCheck(provider());
  }

  Builder builder_;
  AsyncValue<T> value_;
  std::optional<AsyncValue<T>> previous_;
  std::vector<std::shared_ptr<OneShot<AsyncValue<T>>>> waiters_;
  bool inBuild_ = false;
};

template <class T>
class FutureProvider : public BuiltProvider<FutureProvider<T>, FutureElement<T>, std::function<QCoro::Task<T>(Ref&)>> {
  using Base = BuiltProvider<FutureProvider<T>, FutureElement<T>, std::function<QCoro::Task<T>(Ref&)>>;

 public:
  using Value = AsyncValue<T>;
  using ListenValue = AsyncValue<T>;
  static constexpr int kChannel = ElementBase::kValueChannel;

  FutureProvider(QString name, typename Base::Builder builder, Lifetime lifetime = Lifetime::keepAlive)
      : Base(std::move(name), std::move(builder), lifetime), future(*this) {}

  static const AsyncValue<T>& valueOf(FutureElement<T>& element) { return element.value(); }

  // The data at once, without a loading phase.
  Override overrideWithValue(T value) const {
    return this->overrideWith([value = std::move(value)](Ref&) { return detail::readyTask<T>(value); });
  }

  // `provider.future`: watching it rebuilds a dependant only when the provider is rebuilt, not
  // when its task completes; await it with awaitFuture.
  class FutureOf {
   public:
    using Element = FutureElement<T>;
    using Value = AsyncValue<T>;
    static constexpr int kChannel = ElementBase::kInstanceChannel;
    explicit FutureOf(const ProviderBase& provider) : provider_(provider) {}
    const ProviderBase& providerOf() const { return provider_; }
    static const AsyncValue<T>& valueOf(FutureElement<T>& element) { return element.value(); }

   private:
    const ProviderBase& provider_;
  };
  const FutureOf future;
};

// Awaits the outcome of `provider` in `container` (its data, or its error thrown). While it waits,
// the value is not auto-disposed.
template <class T>
QCoro::Task<T> awaitFuture(ProviderContainer& container, const FutureProvider<T>& provider) {
  auto& element = container.elementOf(provider);
  element.ensureBuilt();
  AsyncValue<T> outcome = element.value();
  if (outcome.isLoading()) outcome = co_await element.nextOutcome();
  co_return outcome.requireValue();
}

// In a builder: watches `provider.future` and awaits its outcome.
template <class T>
QCoro::Task<T> watchFuture(Ref& ref, const FutureProvider<T>& provider) {
  const AsyncValue<T> current = ref.watch(provider.future);
  if (!current.isLoading()) co_return current.requireValue();
  co_return co_await awaitFuture(ref.container(), provider);
}

}  // namespace brumelo
