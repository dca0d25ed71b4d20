#include "core/router/focus_return.h"

#include <QApplication>
#include <QEvent>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

namespace brumelo {
namespace {

constexpr char kFocusKey[] = "focusKey";
constexpr char kPageTitle[] = "pageTitle";
constexpr char kFocusHome[] = "focusHome";
constexpr char kLoadingView[] = "loadingView";

bool canTakeFocus(const QWidget* w) { return w && w->isVisible() && w->isEnabled() && w->window()->isVisible(); }

bool isTabStop(const QWidget* w, const QWidget* area) {
  return w != area && canTakeFocus(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && area->isAncestorOf(w);
}

bool focusInside(const QWidget* area) {
  const QWidget* focus = QApplication::focusWidget();
  return focus && canTakeFocus(focus) && (focus == area || area->isAncestorOf(focus));
}

// The page a focus home of `area` shows, or null.
QWidget* homePage(const QWidget* area) {
  auto* stack = qobject_cast<QStackedWidget*>(area->property(kFocusHome).value<QObject*>());
  return stack ? stack->currentWidget() : nullptr;
}

// The first control of `area`'s focus home, else of `area`.
QWidget* firstHomeStop(QWidget* area) {
  if (QWidget* home = homePage(area)) {
    if (QWidget* first = firstTabStop(home)) return first;
  }
  return firstTabStop(area);
}

// The shown controls inside `area` that Tab reaches and that carry a focus key (the rows of a
// list and their buttons), in Tab order.
QList<QWidget*> keyedTabStops(QWidget* area) {
  QList<QWidget*> stops;
  for (QWidget* w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
    if (isTabStop(w, area) && !focusKey(w).isEmpty()) stops.append(w);
  }
  return stops;
}

// The keyed Tab stop of `area` now at `place` among them, or the last when there are fewer: the
// neighbour of a control that was there. Null when there is none.
QWidget* stopInPlace(QWidget* area, int place) {
  if (!area || place < 0) return nullptr;
  const QList<QWidget*> stops = keyedTabStops(area);
  return stops.isEmpty() ? nullptr : stops.at(std::min(place, static_cast<int>(stops.size()) - 1));
}

bool isLoadingView(const QWidget* w) { return w && w->property(kLoadingView).toBool(); }

// The loading view `area` shows, or null.
QWidget* shownLoadingView(QWidget* area) {
  for (QWidget* w : area->findChildren<QWidget*>()) {
    if (isLoadingView(w) && canTakeFocus(w)) return w;
  }
  return nullptr;
}

// What waits, on a loading view that holds the focus, for the control it stands for: the next
// keeper of the part gives the focus back to that control. It ends with that keeper, or when
// the focus moves on from the loading view (the user went elsewhere), or with the view.
class PendingFocus : public QObject {
  Q_OBJECT

 public:
  PendingFocus(QWidget* loading, QWidget* control, QString controlKey, int controlPlace)
      : widget(control), key(std::move(controlKey)), place(controlPlace) {
    takeFrom(loading);  // one wait a view: an older one ends
    setParent(loading);
    connect(qApp, &QApplication::focusChanged, this, [this, loading](QWidget*, QWidget* now) {
      if (now && now != loading) deleteLater();
    });
  }

  // Takes what waits on `loading`, if anything.
  static std::unique_ptr<PendingFocus> takeFrom(QWidget* loading) {
    std::unique_ptr<PendingFocus> pending;
    for (PendingFocus* found : loading->findChildren<PendingFocus*>(QString(), Qt::FindDirectChildrenOnly)) {
      found->setParent(nullptr);
      pending.reset(found);
    }
    return pending;
  }

  QPointer<QWidget> widget;
  QString key;
  int place;
};

// Puts the focus on the loading view that stands for `widget`, hidden while its part reads again:
// one that the nearest shown part above it shows beside it (a stack's loading page, a panel's
// spinner), never one of another part. False when there is none.
bool waitOnLoadingView(QWidget* widget, const QString& key, int place) {
  if (widget->isVisible()) return false;
  QWidget* part = widget->parentWidget();
  while (part && !part->isVisible()) part = part->parentWidget();
  if (!part) return false;
  for (QWidget* loading : part->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!isLoadingView(loading) || !canTakeFocus(loading)) continue;
    if (QApplication::focusWidget() != loading) loading->setFocus(Qt::OtherFocusReason);
    new PendingFocus(loading, widget, key, place);
    return true;
  }
  return false;
}

// Waits, until the end of this turn of the event loop, for a control that is disabled for the
// moment to take the focus back; then falls back as FocusReturn::restore does.
class FocusWhenEnabled : public QObject {
  Q_OBJECT

 public:
  FocusWhenEnabled(QWidget* widget, std::function<void()> otherwise)
      : QObject(widget), widget_(widget), otherwise_(std::move(otherwise)) {
    widget->installEventFilter(this);
    QTimer::singleShot(0, this, [this] {
      if (!QApplication::focusWidget()) otherwise_();
      deleteLater();
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::EnabledChange && canTakeFocus(widget_)) {
      if (!QApplication::focusWidget()) widget_->setFocus(Qt::OtherFocusReason);
      widget_->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }

 private:
  QPointer<QWidget> widget_;
  std::function<void()> otherwise_;
};

}  // namespace

void setFocusHome(QWidget* area, QStackedWidget* stack) {
  area->setProperty(kFocusHome, QVariant::fromValue<QObject*>(stack));
}

void setFocusKey(QWidget* widget, const QString& key) { widget->setProperty(kFocusKey, key); }

QString focusKey(const QWidget* widget) { return widget ? widget->property(kFocusKey).toString() : QString(); }

QWidget* firstTabStop(QWidget* area) {
  if (!area) return nullptr;
  for (QWidget* w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
    if (isTabStop(w, area)) return w;
  }
  return nullptr;
}

void markAsPageTitle(QWidget* label) { label->setProperty(kPageTitle, true); }

void markAsLoadingView(QWidget* view) { view->setProperty(kLoadingView, true); }

void focusFirstControl(QWidget* area) {
  if (!area) return;
  if (QWidget* first = firstHomeStop(area)) {
    first->setFocus(Qt::OtherFocusReason);
    return;
  }
  for (QWidget* w : area->findChildren<QWidget*>()) {
    if (w->property(kPageTitle).toBool() && canTakeFocus(w)) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  area->setFocus(Qt::OtherFocusReason);
}

bool focusByKey(QWidget* area, const QString& key) {
  if (!area || key.isEmpty()) return false;
  for (QWidget* w : area->findChildren<QWidget*>()) {
    if (focusKey(w) != key || !w->isEnabled()) continue;
    if (!w->isVisible()) {
      // A control its row shows only while the row has the focus: focus the row first.
      for (QWidget* row = w->parentWidget(); row && row != area; row = row->parentWidget()) {
        if (canTakeFocus(row) && (row->focusPolicy() & Qt::TabFocus)) {
          row->setFocus(Qt::OtherFocusReason);
          break;
        }
      }
    }
    if (!canTakeFocus(w)) continue;
    w->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return false;
}

FocusReturn FocusReturn::capture(QWidget* fallback) { return of(QApplication::focusWidget(), fallback); }

FocusReturn FocusReturn::of(QWidget* widget, QWidget* fallback) {
  FocusReturn back;
  back.widget_ = widget;
  back.key_ = focusKey(back.widget_);
  back.fallback_ = fallback;
  back.window_ = back.widget_ ? back.widget_->window() : fallback ? fallback->window() : nullptr;
  if (!back.key_.isEmpty() && back.window_) back.place_ = static_cast<int>(keyedTabStops(back.window_).indexOf(widget));
  return back;
}

bool FocusReturn::restore() const {
  if (canTakeFocus(widget_)) {
    widget_->setFocus(Qt::OtherFocusReason);
    return true;
  }
  if (focusByKey(window_, key_)) return true;
  // Hidden behind its part's loading view (a table read again after a sync): the focus waits there.
  if (widget_ && widget_->window()->isVisible() && waitOnLoadingView(widget_, key_, -1)) return true;
  // Its row was deleted meanwhile: the row now in its place, on the screen beneath.
  if (QWidget* neighbour = stopInPlace(window_, place_); neighbour && (!fallback_ || fallback_->isAncestorOf(neighbour))) {
    neighbour->setFocus(Qt::OtherFocusReason);
    return true;
  }
  if (!canTakeFocus(fallback_)) return false;
  focusFirstControl(fallback_);
  return true;
}

void FocusReturn::restoreSoon(QWidget* fallback) const {
  FocusReturn back = *this;
  if (fallback) back.fallback_ = fallback;
  QWidget* waiting = back.widget_;
  if (canTakeFocus(waiting) || !waiting || !waiting->isVisible() || !waiting->window()->isVisible()) {
    back.restore();
    return;
  }
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  new FocusWhenEnabled(waiting, [back] { back.restore(); });
}

FocusKeeper::FocusKeeper(QWidget* area) : area_(area) {
  if (!area || !focusInside(area)) return;
  QWidget* focus = QApplication::focusWidget();
  const std::unique_ptr<PendingFocus> pending = isLoadingView(focus) ? PendingFocus::takeFrom(focus) : nullptr;
  if (pending) {
    // The focus waited on the loading view for the control that was here before the read.
    widget_ = pending->widget;
    key_ = pending->key;
    place_ = pending->place;
    return;
  }
  widget_ = focus;
  key_ = focusKey(widget_);
  if (!key_.isEmpty()) place_ = static_cast<int>(keyedTabStops(area).indexOf(widget_));
}

FocusKeeper::~FocusKeeper() {
  if (!area_ || (!widget_ && key_.isEmpty())) return;
  if (widget_ && widget_ == QApplication::focusWidget() && canTakeFocus(widget_)) return;  // it stayed
  if (focusByKey(area_, key_)) return;
  if (canTakeFocus(widget_)) {
    widget_->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Hidden while the area reads again: the focus waits on what it shows meanwhile.
  if (QWidget* loading = shownLoadingView(area_)) {
    if (QApplication::focusWidget() != loading) loading->setFocus(Qt::OtherFocusReason);
    new PendingFocus(loading, widget_, key_, place_);
    return;
  }
  if (QWidget* neighbour = stopInPlace(area_, place_)) {
    neighbour->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (QWidget* first = firstHomeStop(area_)) first->setFocus(Qt::OtherFocusReason);
}

}  // namespace brumelo

#include "focus_return.moc"
