#pragma once
// The provider container. A provider is a named global definition (provider.h, state_provider.h,
// future_provider.h, provider_family.h); a ProviderContainer owns the values, creating each on its
// first read. A value's builder gets a Ref through which it watches other providers (the value is
// rebuilt when one of them changes or is invalidated), reads them, listens to them and registers
// on-dispose hooks. Listeners hear every change with the previous and the next value.
//
// Scopes: a container made with a parent keeps the values of the providers it overrides and falls
// back to its parent for every other provider. A child container must die before its parent; a
// container can be tied to a widget (a page) by making it that widget's child.
//
// Lifetimes: a kept-alive value lives as long as its container. An auto-dispose value (every family
// member unless its family says otherwise) is disposed on the next turn of the event loop after
// nothing watches it, listens to it or awaits its future any more; a value that was only read is
// disposed on that turn as well. Invalidation tears a value down at once (its on-dispose hooks run)
// and rebuilds it at its next read; a value that has listeners is rebuilt before invalidate
// returns, and the listeners hear the new value.
//
// Everything runs on the UI thread. Changes are delivered synchronously: listeners hear a change
// inside the call that made it, and dependants that someone listens to are rebuilt before that
// call returns; the others are rebuilt at their next read.
#include <QObject>
#include <QString>
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "core/async.h"
#include "core/error.h"

namespace brumelo {

class ElementBase;
class ProviderContainer;
class Ref;

enum class Lifetime { keepAlive, autoDispose };

// A provider definition. Definitions are global constants and are compared by address.
class ProviderBase {
 public:
  ProviderBase(QString name, Lifetime lifetime) : name_(std::move(name)), lifetime_(lifetime) {}
  virtual ~ProviderBase() = default;
  ProviderBase(const ProviderBase&) = delete;
  ProviderBase& operator=(const ProviderBase&) = delete;

  const QString& name() const { return name_; }
  bool isAutoDispose() const { return lifetime_ == Lifetime::autoDispose; }

  // The family this provider belongs to (null for a standalone provider) and its key there.
  const void* family() const { return family_; }
  template <class Key>
  const Key& familyKey() const {
    return std::any_cast<const Key&>(familyKey_);
  }

  // The element holding this provider's value, made with the provider's own builder.
  virtual std::unique_ptr<ElementBase> createElement(ProviderContainer& container) const = 0;

 private:
  template <class P, class Key>
  friend class ProviderFamily;

  QString name_;
  Lifetime lifetime_;
  const void* family_ = nullptr;
  std::any familyKey_;
};

// Replaces the builder of a provider (or of every member of a family) in one container.
class Override {
 public:
  using Factory = std::function<std::unique_ptr<ElementBase>(ProviderContainer&, const ProviderBase&)>;
  Override(const void* target, Factory factory) : target_(target), factory_(std::move(factory)) {}

  const void* target() const { return target_; }
  std::unique_ptr<ElementBase> createElement(ProviderContainer& container, const ProviderBase& provider) const {
    return factory_(container, provider);
  }

 private:
  const void* target_;
  Factory factory_;
};

namespace detail {

struct ListenerRecordBase {
  virtual ~ListenerRecordBase() = default;
  ElementBase* element = nullptr;  // null once the subscription has ended
};

template <class V>
struct ListenerRecord : ListenerRecordBase {
  std::function<void(const V* previous, const V& next)> callback;
};

}  // namespace detail

// A listener's registration; the listener is removed when the subscription is closed or destroyed.
class ProviderSubscription {
 public:
  ProviderSubscription() = default;
  explicit ProviderSubscription(std::weak_ptr<detail::ListenerRecordBase> record) : record_(std::move(record)) {}
  ProviderSubscription(ProviderSubscription&& other) noexcept : record_(std::exchange(other.record_, {})) {}
  ProviderSubscription& operator=(ProviderSubscription&& other) noexcept;
  ProviderSubscription(const ProviderSubscription&) = delete;
  ProviderSubscription& operator=(const ProviderSubscription&) = delete;
  ~ProviderSubscription() { close(); }

  void close();
  bool isActive() const;

  // Keeps the subscription until `owner` is destroyed (a screen's subscription to what it shows).
  void bindTo(QObject* owner) &&;

 private:
  std::weak_ptr<detail::ListenerRecordBase> record_;
};

// Groups changes: dependants with listeners are rebuilt when the outermost batch ends.
class ChangeBatch {
 public:
  ChangeBatch();
  ~ChangeBatch();
  ChangeBatch(const ChangeBatch&) = delete;
  ChangeBatch& operator=(const ChangeBatch&) = delete;
};

// Holds one provider's value inside one container, with its place in the dependency graph.
class ElementBase {
 public:
  static constexpr int kValueChannel = 1;     // the value (a state holder's state)
  static constexpr int kInstanceChannel = 2;  // the built object itself (a state holder)

  ElementBase(ProviderContainer& container, const ProviderBase& provider);
  virtual ~ElementBase();
  ElementBase(const ElementBase&) = delete;
  ElementBase& operator=(const ElementBase&) = delete;

  const ProviderBase& provider() const { return provider_; }
  ProviderContainer& container() const { return container_; }
  const QString& name() const { return provider_.name(); }

  // Builds the value when there is none or it is stale; a builder's exception passes through.
  void ensureBuilt();
  // Tears the value down now; it is rebuilt at the next read, or at once when listened to.
  void invalidate();
  // Records that `dependent` watches this element on `channels`.
  void addDependent(ElementBase& dependent, int channels);

  template <class V>
  ProviderSubscription addListener(std::function<void(const V*, const V&)> callback) {
    auto record = std::make_shared<detail::ListenerRecord<V>>();
    record->element = this;
    record->callback = std::move(callback);
    listeners_.push_back(record);
    return ProviderSubscription(record);
  }
  void removeListener(detail::ListenerRecordBase* record);
  void keepSubscription(ProviderSubscription subscription) { refSubscriptions_.push_back(std::move(subscription)); }
  void addDisposeHook(std::function<void()> hook) { disposeHooks_.push_back(std::move(hook)); }

 protected:
  // Computes the new value; the previous one, if any, is kept for announceRebuild.
  virtual void performBuild(Ref& ref) = 0;
  // Tells the listeners of a value that replaced a stale one.
  virtual void announceRebuild() {}
  // Lets go of what the last build made (called when the value is torn down).
  virtual void afterTeardown() {}
  // Forgets every value, current and previous (final disposal).
  virtual void releaseValue() = 0;
  // True while something outside the graph still needs the value (an awaited future).
  virtual bool isBusy() const { return false; }

  // The current value changed without a rebuild: dependants on `channels` go stale.
  void markDependantsStale(int channels);
  // The Ref of the current build, shared by coroutines that the build started.
  const std::shared_ptr<Ref>& currentRef() const { return ref_; }
  std::weak_ptr<bool> aliveWatch() const { return alive_.watch(); }

  template <class V>
  void notifyListeners(const V* previous, const V& next) {
    const auto alive = alive_.watch();
    const auto listeners = listeners_;
    for (const auto& record : listeners) {
      if (expired(alive)) return;
      if (record->element != this) continue;  // removed by an earlier listener
      try {
        static_cast<detail::ListenerRecord<V>&>(*record).callback(previous, next);
      } catch (...) {
        reportListenerError(std::current_exception());
      }
    }
  }
  void reportListenerError(const std::exception_ptr& error) const;

 private:
  friend class ProviderContainer;
  friend class ChangeBatch;

  enum class Status { unbuilt, built, stale };

  void teardown();
  void markStale();
  void removeDependent(ElementBase* dependent);
  bool canDispose() const;
  void disposeFinally();
  bool hasListeners() const { return !listeners_.empty(); }

  ProviderContainer& container_;
  const ProviderBase& provider_;
  Status status_ = Status::unbuilt;
  bool building_ = false;
  quint64 buildOrder_ = 0;
  std::shared_ptr<Ref> ref_;
  std::map<ElementBase*, int> dependencies_;
  std::map<ElementBase*, int> dependents_;
  std::vector<std::shared_ptr<detail::ListenerRecordBase>> listeners_;
  std::vector<std::function<void()>> disposeHooks_;
  std::vector<ProviderSubscription> refSubscriptions_;
  AliveToken alive_;
};

// The container that owns provider values; also a scope when it has a parent.
class ProviderContainer : public QObject {
  Q_OBJECT
 public:
  explicit ProviderContainer(std::vector<Override> overrides = {}, ProviderContainer* parent = nullptr,
                             QObject* owner = nullptr);
  ~ProviderContainer() override;

  ProviderContainer* parentContainer() const { return parent_; }

  template <class P>
  auto read(const P& provider) -> typename P::Value {
    auto& element = elementOf(provider);
    element.ensureBuilt();
    return P::valueOf(element);
  }

  // Registers `callback(previous, next)`; previous is null for the value given by fireImmediately.
  template <class P, class F>
  [[nodiscard]] ProviderSubscription listen(const P& provider, F&& callback, bool fireImmediately = false) {
    using V = typename P::ListenValue;
    auto& element = elementOf(provider);
    element.ensureBuilt();
    std::function<void(const V*, const V&)> function(std::forward<F>(callback));
    auto subscription = element.template addListener<V>(function);
    if (fireImmediately) {
      const V current = P::valueOf(element);
      function(nullptr, current);
    }
    return subscription;
  }

  template <class P>
  void invalidate(const P& provider) {
    if (ElementBase* element = existingElement(provider.providerOf())) element->invalidate();
  }

  template <class P>
  auto refresh(const P& provider) -> typename P::Value {
    invalidate(provider);
    return read(provider);
  }

  // Whether the provider currently has a value in the container that serves it here.
  bool exists(const ProviderBase& provider) const;

  template <class P>
  typename P::Element& elementOf(const P& provider) {
    return static_cast<typename P::Element&>(element(provider.providerOf()));
  }
  ElementBase& element(const ProviderBase& provider);

  // The container serving `object`: the nearest one attached to it or to an ancestor, else null.
  static ProviderContainer* of(const QObject* object);
  // Serves `object` and its descendants (see of()); does not take ownership.
  void attachTo(QObject* object);

  void scheduleDisposeCheck(const ProviderBase& provider);

 private:
  ProviderContainer* ownerOf(const ProviderBase& provider);
  const ProviderContainer* ownerOf(const ProviderBase& provider) const;
  const Override* overrideFor(const ProviderBase& provider) const;
  ElementBase* existingElement(const ProviderBase& provider);
  void runDisposeChecks();
  void disposeAll();
  void detachFromParent();

  ProviderContainer* parent_;
  std::set<ProviderContainer*> children_;
  std::unordered_map<const void*, Override> overrides_;
  std::unordered_map<const ProviderBase*, std::unique_ptr<ElementBase>> elements_;
  std::set<const ProviderBase*> pendingDisposeChecks_;
  bool disposeCheckPosted_ = false;
  bool disposing_ = false;
  bool detached_ = false;
};

// A builder's handle on its value and its container. The Ref of a build stays usable until the
// value is torn down (rebuilt, invalidated or disposed); after that every use throws, so a
// coroutine that a builder started checks mounted() after each co_await.
class Ref {
 public:
  explicit Ref(ElementBase& element) : element_(&element), name_(element.name()) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  bool mounted() const { return element_ != nullptr; }
  ProviderContainer& container() const { return element().container(); }

  // Reads `provider` and rebuilds this value whenever it changes or is invalidated.
  template <class P>
  auto watch(const P& provider) -> typename P::Value {
    auto& target = container().elementOf(provider);
    target.ensureBuilt();
    target.addDependent(element(), P::kChannel);
    return P::valueOf(target);
  }

  template <class P>
  auto read(const P& provider) -> typename P::Value {
    return container().read(provider);
  }

  // Listens until this value is torn down.
  template <class P, class F>
  void listen(const P& provider, F&& callback, bool fireImmediately = false) {
    ElementBase& self = element();
    self.keepSubscription(container().listen(provider, std::forward<F>(callback), fireImmediately));
  }

  template <class P>
  void invalidate(const P& provider) {
    container().invalidate(provider);
  }
  void invalidateSelf() { element().invalidate(); }

  // Runs when this value is torn down (rebuilt, invalidated or disposed).
  void onDispose(std::function<void()> hook) { element().addDisposeHook(std::move(hook)); }

 private:
  friend class ElementBase;
  ElementBase& element() const {
    if (!element_) throw AppException(name_ + QStringLiteral(" was used after it was disposed"));
    return *element_;
  }

  ElementBase* element_;
  QString name_;
};

}  // namespace brumelo
