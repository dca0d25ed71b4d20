/*
 * Keeps the stack of pages and moves their widgets in and out of the host. A new page goes through
 * `buildPage`, joins the stack and is shown by `showEntering`, whose callback tidies up what it
 * covers once the transition ends. A page that closes leaves the stack first and then goes through
 * `closePage`, so the stack holds only open pages while a widget may still be sliding away. Each
 * way off the stack resolves the page's result, so that no caller of `push` is left waiting.
 */
#include "core/router/router.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <QVariantAnimation>

#include "core/log.h"
#include "core/log_categories.h"
#include "core/router/not_found_page.h"

namespace brumelo {

// Lays the pages over its whole area.
class RouterHost : public QWidget {
  Q_OBJECT
 public:
  explicit RouterHost(Router& router) : router_(router) { setObjectName(QStringLiteral("routerHost")); }

 protected:
  // The pages are in no layout, so the host has to pass its new size on to them.
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    router_.layoutPages();
  }

 private:
  Router& router_;
};

namespace {

QEasingCurve curveOf(PageTransition transition) {
  switch (transition) {
    case PageTransition::slideFromRight: {
      QEasingCurve easeInOut(QEasingCurve::BezierSpline);  // cubic-bezier(0.42, 0, 0.58, 1)
      // The last point must be (1, 1), where the curve ends. A closing page runs the same curve
      // backwards.
      easeInOut.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
      return easeInOut;
    }
    case PageTransition::slideFromBottom:
      return QEasingCurve(QEasingCurve::OutCubic);
    case PageTransition::fade:
      break;
  }
  return QEasingCurve(QEasingCurve::Linear);
}

}  // namespace

Router::Router(std::vector<Route> routes, ProviderContainer& container, const QString& initialLocation, QObject* parent)
    : QObject(parent), routes_(std::move(routes)), container_(container), host_(new RouterHost(*this)) {
  // Set before the first page is built, since `initialLocation` may match no route. A builder set
  // later does not change a page already built.
  notFoundBuilder_ = [this](const RouteState& state) -> QWidget* {
    return new NotFoundPage(state.location, QStringLiteral("en"), [this] { go(QStringLiteral("/")); });
  };
  connect(host_, &QObject::destroyed, this, [this] { hostDestroyed(); });
  stack_.push_back(buildPage(initialLocation, {}));
  stack_.back().widget->show();
}

Router::~Router() {
  for (Page& page : stack_) page.result->resolve(QVariant());
  stack_.clear();
  if (host_) {
    // Cut first, so that deleting the host below does not call `hostDestroyed` on a router that is
    // being destroyed. A host with a parent is left to that parent.
    disconnect(host_, nullptr, this, nullptr);
    if (!host_->parent()) delete host_;
  }
}

void Router::hostDestroyed() {
  // The window took the pages with it: their callers hear an empty answer.
  for (Page& page : stack_) page.result->resolve(QVariant());
  stack_.clear();
}

// Leaves the stack alone, so a builder that throws changes no open page. The first matching route
// wins: "/a/new" must stand before "/a/:id" in the table, or "new" is taken for an id.
Router::Page Router::buildPage(const QString& location, QVariantMap extras) {
  const ParsedLocation parsed = parseLocation(location);
  Page page;
  page.result = std::make_shared<OneShot<QVariant>>();
  page.state.location = location;
  page.state.path = parsed.path;
  page.state.queryParameters = parsed.query;
  page.state.extras = std::move(extras);
  page.state.pageKey = QStringLiteral("page-%1").arg(++lastPageKey_);
  page.state.container = &container_;
  const Route* matched = nullptr;
  for (const Route& route : routes_) {
    if (auto parameters = matchPath(route.pattern, parsed.path)) {
      matched = &route;
      page.state.pathParameters = std::move(*parameters);
      break;
    }
  }
  QWidget* widget = nullptr;
  if (matched) {
    page.state.pattern = matched->pattern;
    page.transition = matched->transition;
    widget = matched->builder(page.state);
  } else {
    logLine(lcRouter(), QStringLiteral("[Router] No route for ") + location);
    page.transition = PageTransition::fade;
    widget = notFoundBuilder_(page.state);
  }
  if (!widget) widget = new QWidget;
  // Setting the parent hides the widget, so the page stays unseen until its caller shows it.
  widget->setParent(host_);
  widget->setAutoFillBackground(true);  // opaque over the page beneath
  widget->setGeometry(host_->rect());
  page.widget = widget;
  return page;
}

// A plain function that returns a task: the page is on the stack when it returns, even if the
// caller never awaits the answer.
QCoro::Task<QVariant> Router::push(const QString& location, QVariantMap extras) {
  if (!stack_.empty() && stack_.back().state.location == location && stack_.back().state.extras == extras) {
    // The page is on top already, or still entering: a second activation (a double click, a
    // repeated key) opens no second copy of it that could later write what it read before.
    logLine(lcRouter(), QStringLiteral("[Router] Already shown: ") + location);
    auto nothing = std::make_shared<OneShot<QVariant>>();
    nothing->resolve(QVariant());
    return awaitOneShot(std::move(nothing));
  }
  // Taken before the new page is built, as its builder may move the focus.
  FocusReturn returnFocus = FocusReturn::capture(currentPage());
  stack_.push_back(buildPage(location, std::move(extras)));
  stack_.back().returnFocus = std::move(returnFocus);
  // Copied now, because a listener of `locationChanged` may push or pop, and the top page is then
  // another one.
  std::shared_ptr<OneShot<QVariant>> result = stack_.back().result;
  showEntering(stack_.back(), [this] { hideCovered(); });
  focusEntered(stack_.back().widget);
  emit locationChanged(this->location());
  return awaitOneShot(std::move(result));
}

// Only the location is compared with the bottom page, so `extras` are ignored when that page is
// kept. With "/", "/a" and "/b" open, going to "/" slides "/b" away and removes "/a" at once.
void Router::go(const QString& location, QVariantMap extras) {
  if (!stack_.empty() && stack_.front().state.location == location) {
    // Back to the bottom page, which keeps its state.
    bool top = true;
    FocusReturn returnFocus;
    while (stack_.size() > 1) {
      Page page = std::move(stack_.back());
      stack_.pop_back();
      // Overwritten on each round: the one that remains belongs to the lowest closed page and was
      // captured while the bottom page was on top.
      returnFocus = page.returnFocus;
      closePage(std::move(page), QVariant(), /*animate=*/std::exchange(top, false));
    }
    if (stack_.front().widget) stack_.front().widget->show();
    returnFocus.restore();
    emit locationChanged(this->location());
    return;
  }
  Page entering = buildPage(location, std::move(extras));  // may throw: the stack stays as it was
  std::vector<Page> replaced = std::move(stack_);
  stack_.clear();
  stack_.push_back(std::move(entering));
  // The old widgets stay visible until the new page covers them, though their callers are answered
  // right away. Any of them may be destroyed before then, hence the `QPointer`.
  std::vector<QPointer<QWidget>> oldWidgets;
  for (Page& old : replaced) {
    old.result->resolve(QVariant());
    oldWidgets.push_back(old.widget);
  }
  showEntering(stack_.back(), [this, oldWidgets] {
    for (const auto& widget : oldWidgets) removeWidget(widget);
  });
  focusEntered(stack_.back().widget);
  emit locationChanged(this->location());
}

void Router::pop(QVariant result) {
  if (!canPop()) {
    logLine(lcRouter(), QStringLiteral("[Router] Nothing to pop at ") + location());
    return;
  }
  // Off the stack before its result is resolved, so that code run by the answer already finds the
  // page beneath on top.
  Page page = std::move(stack_.back());
  stack_.pop_back();
  if (stack_.back().widget) stack_.back().widget->show();
  // Before the page slides away: once hidden, Qt would hand its focus to whatever follows it.
  const FocusReturn returnFocus = page.returnFocus;
  closePage(std::move(page), std::move(result), /*animate=*/true);
  returnFocus.restore();
  emit locationChanged(location());
}

QString Router::location() const { return stack_.empty() ? QString() : stack_.back().state.location; }

QWidget* Router::currentPage() const { return stack_.empty() ? nullptr : stack_.back().widget.data(); }

// `entered` runs at once without transitions, else when the page has fully arrived; it does not
// run for a page closed on its way in.
void Router::showEntering(Page& page, std::function<void()> entered) {
  page.widget->raise();
  page.widget->show();
  if (duration_.count() <= 0) {
    entered();
    return;
  }
  animate(page, QAbstractAnimation::Forward, std::move(entered));
}

void Router::closePage(Page page, QVariant result, bool animate) {
  // The caller is answered before the page slides away, not after.
  page.result->resolve(std::move(result));
  if (!page.widget) return;
  if (!animate || duration_.count() <= 0) {
    removeWidget(page.widget);
    return;
  }
  page.widget->raise();
  // A page popped 100 ms into its entrance takes 100 ms to leave. The animation's own `finished`
  // handler then sees the backward direction and removes the widget.
  if (page.animation && page.animation->state() == QAbstractAnimation::Running) {
    // Still entering: run the same animation back from where it is.
    page.animation->setDirection(QAbstractAnimation::Backward);
    return;
  }
  this->animate(page, QAbstractAnimation::Backward, {});
}

void Router::focusEntered(QWidget* page) {
  if (!page || !page->isVisible()) return;
  QWidget* focus = QApplication::focusWidget();
  // The focus is already inside the page, so it is not moved.
  if (focus && (focus == page || page->isAncestorOf(focus))) return;
  // A control the page chose while it was built (a search field), else its first control (or its
  // title): a screen reader reads where the user is, never a nameless pane.
  QWidget* chosen = page->focusWidget();
  if (chosen && chosen != page && page->isAncestorOf(chosen) && chosen->isVisible() && chosen->isEnabled()) {
    chosen->setFocus(Qt::OtherFocusReason);
  } else {
    focusFirstControl(page);
  }
}

void Router::animate(Page& page, QAbstractAnimation::Direction direction, std::function<void()> entered) {
  auto* animation = new QVariantAnimation(this);
  animation->setDuration(static_cast<int>(duration_.count()));
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  animation->setEasingCurve(curveOf(page.transition));
  animation->setDirection(direction);
  const PageTransition transition = page.transition;
  // The handlers hold the widget and not `page`, which may move in memory or end long before the
  // animation does.
  QPointer<QWidget> target = page.widget;
  connect(animation, &QVariantAnimation::valueChanged, this, [this, target, transition](const QVariant& value) {
    if (target) applyProgress(target, transition, value.toDouble());
  });
  connect(animation, &QAbstractAnimation::finished, this, [this, animation, target, entered = std::move(entered)] {
    // Deleted later because this runs inside the animation's own signal.
    animation->deleteLater();
    if (animation->direction() == QAbstractAnimation::Backward) {
      removeWidget(target);  // closed, possibly while still entering
      return;
    }
    // Drops the opacity effect of a fade, so the settled page is painted directly.
    if (target) target->setGraphicsEffect(nullptr);
    if (entered) entered();
  });
  // Puts the page at its starting point before it can be painted in its final place. A closing
  // page already stands where its way starts.
  if (direction == QAbstractAnimation::Forward) applyProgress(target, transition, 0.0);
  page.animation = animation;
  animation->start();
}

void Router::removeWidget(const QPointer<QWidget>& widget) {
  if (!widget) return;
  widget->hide();
  widget->deleteLater();  // the page may be in one of its own handlers (a button that closes it)
}

void Router::applyProgress(QWidget* widget, PageTransition transition, double progress) {
  switch (transition) {
    case PageTransition::slideFromRight:
      // On a host 800 wide, a progress of 0.25 puts the page at x = 600, and 1 puts it at 0.
      widget->move(qRound((1.0 - progress) * host_->width()), 0);
      return;
    case PageTransition::slideFromBottom:
      widget->move(0, qRound((1.0 - progress) * host_->height()));
      return;
    case PageTransition::fade: {
      auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
      if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
      }
      effect->setOpacity(progress);
      return;
    }
  }
}

void Router::layoutPages() {
  for (Page& page : stack_) {
    if (!page.widget) continue;
    const bool moving = page.animation && page.animation->state() == QAbstractAnimation::Running;
    // The running animation sets the position; setting it here too would make the page jump to its
    // end point for a moment.
    if (moving) {
      page.widget->resize(host_->size());
    } else {
      page.widget->setGeometry(host_->rect());
    }
  }
}

void Router::hideCovered() {
  // Written as `i + 1 < size` because `size - 1` would wrap around on an empty stack.
  for (std::size_t i = 0; i + 1 < stack_.size(); ++i) {
    if (stack_[i].widget) stack_[i].widget->hide();
  }
}

}  // namespace brumelo

#include "router.moc"

#include "moc_router.cpp"
