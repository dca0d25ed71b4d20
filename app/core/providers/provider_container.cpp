/*
 * Finds the container that serves a provider, builds its value on demand and carries invalidation
 * through the dependency graph. Invalidation has two passes: markStale tears down an element and
 * its dependents recursively and queues those with listeners, then the outermost ChangeBatch
 * rebuilds what is still stale in that queue. The queue and batch depth are shared by all
 * containers, so one change can cross scopes. Losing the last dependent or listener only requests
 * a disposal check, which runs as a queued call, so an element is not freed inside the call that
 * let go of it.
 */
#include "core/providers/provider_container.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <deque>

#include "core/log.h"
#include "core/log_categories.h"

namespace brumelo {
namespace {

int gBatchDepth = 0;
// The weak pointer tells whether the element still exists; check it before touching the raw
// pointer, since an element can die while queued.
std::deque<std::pair<ElementBase*, std::weak_ptr<bool>>> gPendingRebuilds;
quint64 gLastBuildOrder = 0;

const QString kScopeLinkName = QStringLiteral("brumelo.providerScope");

// Marks the container that serves a widget; a child of that widget.
class ScopeLink : public QObject {
  Q_OBJECT
 public:
  ScopeLink(QObject* owner, ProviderContainer* served) : QObject(owner), container(served) {
    setObjectName(kScopeLinkName);
  }
  // Becomes null if the container dies before the widget, and of() then skips this link.
  QPointer<ProviderContainer> container;
};

// Keeps a subscription for the life of its owner.
class SubscriptionKeeper : public QObject {
  Q_OBJECT
 public:
  SubscriptionKeeper(QObject* owner, ProviderSubscription subscription)
      : QObject(owner), subscription_(std::move(subscription)) {}

 private:
  ProviderSubscription subscription_;
};

}  // namespace

// --- ProviderSubscription ---

ProviderSubscription& ProviderSubscription::operator=(ProviderSubscription&& other) noexcept {
  if (this != &other) {
    close();
    record_ = std::exchange(other.record_, {});
  }
  return *this;
}

void ProviderSubscription::close() {
  // The element owns the record; the locked copy keeps it valid while removeListener erases the
  // element's own reference.
  if (const auto record = record_.lock(); record && record->element) record->element->removeListener(record.get());
  record_.reset();
}

bool ProviderSubscription::isActive() const {
  const auto record = record_.lock();
  return record && record->element;
}

void ProviderSubscription::bindTo(QObject* owner) && { new SubscriptionKeeper(owner, std::move(*this)); }

// --- ChangeBatch ---

ChangeBatch::ChangeBatch() { ++gBatchDepth; }

ChangeBatch::~ChangeBatch() {
  // The depth stays at 1 while draining, so a batch opened by a rebuild reaches 2 and leaves its
  // work in this queue for the loop, instead of starting a nested drain.
  if (gBatchDepth == 1) {
    while (!gPendingRebuilds.empty()) {
      auto [element, alive] = gPendingRebuilds.front();
      gPendingRebuilds.pop_front();
      // An earlier rebuild in this loop may already have built this element by watching it, or
      // closed its last listener.
      if (expired(alive) || element->status_ != ElementBase::Status::stale || !element->hasListeners()) continue;
      try {
        element->ensureBuilt();
      } catch (...) {
        logLine(lcProvider(), QStringLiteral("[Provider] ") + element->name() +
                                  QStringLiteral(" could not be rebuilt: ") + errorText(std::current_exception()));
      }
    }
  }
  --gBatchDepth;
}

// --- ElementBase ---

ElementBase::ElementBase(ProviderContainer& container, const ProviderBase& provider)
    : container_(container), provider_(provider) {}

// Coroutines may still hold the Ref, and a notification in progress may hold copies of the
// records; clearing the back pointers lets both notice that the element is gone.
ElementBase::~ElementBase() {
  for (const auto& record : listeners_) record->element = nullptr;
  if (ref_) ref_->element_ = nullptr;
}

void ElementBase::reportListenerError(const std::exception_ptr& error) const {
  logLine(lcProvider(), QStringLiteral("[Provider] A listener of ") + provider_.name() + QStringLiteral(" failed: ") +
                            errorText(error));
}

void ElementBase::ensureBuilt() {
  if (status_ == Status::built) return;
  // A builder that reaches its own provider, directly or through others, returns here with
  // building_ still set; throwing stops endless recursion.
  if (building_) throw AppException(provider_.name() + QStringLiteral(" depends on itself"));
  const bool rebuild = status_ == Status::stale;
  building_ = true;
  ref_ = std::make_shared<Ref>(*this);
  try {
    performBuild(*ref_);
  } catch (...) {
    building_ = false;
    // Undoes the hooks, subscriptions and dependencies that the failed build had registered. The
    // status stays unbuilt or stale, so the next read tries again.
    teardown();
    container_.scheduleDisposeCheck(provider_);
    throw;
  }
  building_ = false;
  status_ = Status::built;
  // A watched element finishes building before its watcher: if B watches A, A gets 1 and B gets 2.
  // disposeAll sorts by this number.
  buildOrder_ = ++gLastBuildOrder;
  if (rebuild) {
    // Rebuilds caused by listeners wait until announceRebuild has returned.
    ChangeBatch batch;
    announceRebuild();
  }
}

void ElementBase::invalidate() {
  ChangeBatch batch;
  markStale();
}

void ElementBase::teardown() {
  if (ref_) ref_->element_ = nullptr;
  // The lists are moved out first, so a hook that re-enters this element cannot alter the one
  // being walked.
  auto hooks = std::move(disposeHooks_);
  disposeHooks_.clear();
  for (auto& hook : hooks) {
    try {
      hook();
    } catch (...) {
      logLine(lcProvider(), QStringLiteral("[Provider] on-dispose hook of ") + provider_.name() +
                                QStringLiteral(" failed: ") + errorText(std::current_exception()));
    }
  }
  auto subscriptions = std::move(refSubscriptions_);
  refSubscriptions_.clear();
  subscriptions.clear();
  auto dependencies = std::move(dependencies_);
  dependencies_.clear();
  for (const auto& [dependency, channels] : dependencies) dependency->removeDependent(this);
  afterTeardown();
}

void ElementBase::markStale() {
  // If D watches A and B, and B watches A, staling A can reach D through B and again from A's
  // copied list; the second visit ends here.
  if (status_ != Status::built) return;
  const auto alive = alive_.watch();
  teardown();
  // A dispose hook may have destroyed this element, so no member may be touched after that.
  if (expired(alive)) return;
  status_ = Status::stale;
  // A copy, because each dependent's teardown erases it from dependents_.
  const auto dependents = dependents_;
  for (const auto& [dependent, channels] : dependents) dependent->markStale();
  if (hasListeners()) gPendingRebuilds.emplace_back(this, alive_.watch());
  container_.scheduleDisposeCheck(provider_);
}

void ElementBase::markDependantsStale(int channels) {
  ChangeBatch batch;
  const auto dependents = dependents_;
  for (const auto& [dependent, mask] : dependents) {
    // With channels 2, a dependent whose mask is 3 goes stale and one whose mask is 1 keeps its
    // value.
    if (mask & channels) dependent->markStale();
  }
}

void ElementBase::addDependent(ElementBase& dependent, int channels) {
  dependents_[&dependent] |= channels;
  dependent.dependencies_[this] |= channels;
}

void ElementBase::removeDependent(ElementBase* dependent) {
  dependents_.erase(dependent);
  if (dependents_.empty()) container_.scheduleDisposeCheck(provider_);
}

void ElementBase::removeListener(detail::ListenerRecordBase* record) {
  const auto it =
      std::find_if(listeners_.begin(), listeners_.end(), [record](const auto& entry) { return entry.get() == record; });
  if (it == listeners_.end()) return;
  (*it)->element = nullptr;
  listeners_.erase(it);
  if (listeners_.empty()) container_.scheduleDisposeCheck(provider_);
}

bool ElementBase::canDispose() const {
  return provider_.isAutoDispose() && dependents_.empty() && listeners_.empty() && !building_ && !isBusy();
}

void ElementBase::disposeFinally() {
  // A stale element was already torn down, so only its values are left to release.
  if (status_ == Status::built) teardown();
  status_ = Status::unbuilt;
  releaseValue();
}

// --- ProviderContainer ---

ProviderContainer::ProviderContainer(std::vector<Override> overrides, ProviderContainer* parent, QObject* owner)
    : QObject(owner), parent_(parent) {
  for (auto& entry : overrides) {
    const void* target = entry.target();
    // When two overrides name the same target, the later one wins.
    overrides_.insert_or_assign(target, std::move(entry));
  }
  if (parent_) parent_->children_.insert(this);
}

ProviderContainer::~ProviderContainer() {
  disposing_ = true;
  // Children go first because their elements may depend on elements here. The copy is needed since
  // each child erases itself from children_.
  const auto children = children_;
  for (ProviderContainer* child : children) child->detachFromParent();
  disposeAll();
  if (parent_) parent_->children_.erase(this);
}

void ProviderContainer::detachFromParent() {
  disposing_ = true;
  detached_ = true;
  const auto children = children_;
  for (ProviderContainer* child : children) child->detachFromParent();
  disposeAll();
  if (parent_) parent_->children_.erase(this);
  parent_ = nullptr;
}

void ProviderContainer::disposeAll() {
  // Tear everything down first (hooks run, edges go), then free the values: dependants (built
  // later) before what they depend on.
  std::vector<ElementBase*> order;
  for (const auto& [provider, element] : elements_) order.push_back(element.get());
  // Highest build number first; elements that never built have 0 and come last.
  std::sort(order.begin(), order.end(), [](ElementBase* a, ElementBase* b) { return a->buildOrder_ > b->buildOrder_; });
  for (ElementBase* element : order) {
    if (element->status_ == ElementBase::Status::built) element->teardown();
  }
  for (ElementBase* element : order) element->disposeFinally();
  // Emptying the map before freeing keeps lookups made by value destructors away from
  // half-destroyed elements.
  auto elements = std::move(elements_);
  elements_.clear();
  for (ElementBase* element : order) elements.find(&element->provider())->second.reset();
}

const Override* ProviderContainer::overrideFor(const ProviderBase& provider) const {
  // An override of one family member takes precedence over an override of its whole family.
  if (const auto it = overrides_.find(&provider); it != overrides_.end()) return &it->second;
  if (provider.family()) {
    if (const auto it = overrides_.find(provider.family()); it != overrides_.end()) return &it->second;
  }
  return nullptr;
}

ProviderContainer* ProviderContainer::ownerOf(const ProviderBase& provider) {
  return const_cast<ProviderContainer*>(std::as_const(*this).ownerOf(provider));
}

const ProviderContainer* ProviderContainer::ownerOf(const ProviderBase& provider) const {
  if (detached_)
    throw AppException(QStringLiteral("The provider scope of ") + provider.name() + QStringLiteral(" was disposed"));
  const ProviderContainer* container = this;
  // The root is the fallback. A value kept in the parent also resolves its dependencies there: if
  // a child overrides only B, and A watches B, reading A through the child still uses the parent's
  // B.
  while (container->parent_ && !container->elements_.contains(&provider) && !container->overrideFor(provider)) {
    container = container->parent_;
  }
  return container;
}

ElementBase& ProviderContainer::element(const ProviderBase& provider) {
  ProviderContainer* owner = ownerOf(provider);
  if (const auto it = owner->elements_.find(&provider); it != owner->elements_.end()) return *it->second;
  if (owner->disposing_)
    throw AppException(QStringLiteral("The provider container of ") + provider.name() +
                       QStringLiteral(" is being disposed"));
  const Override* override = owner->overrideFor(provider);
  auto created = override ? override->createElement(*owner, provider) : provider.createElement(*owner);
  ElementBase& element = *created;
  // Stored before it is built, so a builder that asks for its own provider finds this element and
  // fails the building_ check.
  owner->elements_.emplace(&provider, std::move(created));
  owner->scheduleDisposeCheck(provider);
  return element;
}

ElementBase* ProviderContainer::existingElement(const ProviderBase& provider) {
  ProviderContainer* owner = ownerOf(provider);
  const auto it = owner->elements_.find(&provider);
  return it == owner->elements_.end() ? nullptr : it->second.get();
}

bool ProviderContainer::exists(const ProviderBase& provider) const {
  const ProviderContainer* owner = ownerOf(provider);
  const auto it = owner->elements_.find(&provider);
  // A stale value still counts as existing; one whose first build failed does not.
  return it != owner->elements_.end() && it->second->status_ != ElementBase::Status::unbuilt;
}

void ProviderContainer::scheduleDisposeCheck(const ProviderBase& provider) {
  if (disposing_ || !provider.isAutoDispose()) return;
  pendingDisposeChecks_.insert(&provider);
  if (disposeCheckPosted_) return;
  // One queued call serves all requests made before it runs.
  disposeCheckPosted_ = true;
  QMetaObject::invokeMethod(
      this, [this] { runDisposeChecks(); }, Qt::QueuedConnection);
}

void ProviderContainer::runDisposeChecks() {
  disposeCheckPosted_ = false;
  // Disposing an element can add its dependencies to the set, so a chain of unused values is
  // released in one run.
  while (!pendingDisposeChecks_.empty() && !disposing_) {
    const ProviderBase* provider = *pendingDisposeChecks_.begin();
    pendingDisposeChecks_.erase(pendingDisposeChecks_.begin());
    const auto it = elements_.find(provider);
    if (it == elements_.end() || !it->second->canDispose()) continue;
    std::unique_ptr<ElementBase> element = std::move(it->second);
    // Removed before its hooks run, so a hook that reads this provider does not get the dying
    // element.
    elements_.erase(it);
    element->disposeFinally();
  }
}

ProviderContainer* ProviderContainer::of(const QObject* object) {
  for (const QObject* current = object; current; current = current->parent()) {
    for (QObject* child : current->children()) {
      if (auto* link = qobject_cast<ScopeLink*>(child); link && link->container) return link->container;
      if (auto* container = qobject_cast<ProviderContainer*>(child); container && !container->detached_)
        return container;
    }
  }
  return nullptr;
}

void ProviderContainer::attachTo(QObject* object) { new ScopeLink(object, this); }

}  // namespace brumelo

#include "provider_container.moc"

#include "moc_provider_container.cpp"
