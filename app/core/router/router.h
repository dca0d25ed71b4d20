#pragma once
// The router: a table of path patterns ("/expense/:id") with their page builders, and a stack of
// pages shown in one host widget, the root page ("/" unless told otherwise) at the bottom.
// push() puts a page on top and answers, when that page closes, the value given to pop() (an empty
// QVariant when it was closed any other way); a push of the location (and extras) already on top, shown
// or still entering, is ignored and answers an empty QVariant at once; go() replaces the whole stack with the page of a
// location (going to the location of the bottom page keeps that page and closes the ones above).
// A page enters with its route's 300 ms transition and leaves the same way back; only that page
// moves, and pages beneath it are hidden (not destroyed) once it covers them. A closed page is
// deleted on the next turn of the event loop, and with it any provider scope tied to it.
// The keyboard focus follows the pages: a page that enters takes it (its own choice, else the page
// itself, from where Tab reaches its first control), and a page that closes gives it back to the
// control that had it when the page was pushed, or to the first control of the page beneath.
// A location that matches no route shows the not-found page.
#include <QAbstractAnimation>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <QCoroTask>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "core/providers/one_shot.h"
#include "core/router/focus_return.h"
#include "core/router/route_state.h"

class QVariantAnimation;

namespace brumelo {

class ProviderContainer;

enum class PageTransition {
  slideFromRight,   // from offset (1, 0), ease-in-out
  slideFromBottom,  // from offset (0, 1), ease-out cubic
  fade,             // opacity follows the progress, no curve
};

using PageBuilder = std::function<QWidget*(const RouteState&)>;

struct Route {
  QString pattern;
  PageTransition transition;
  PageBuilder builder;
};

class Router : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kTransitionDuration{300};

  // Builds the page of `initialLocation` at once. Pages find `container` in their RouteState.
  Router(std::vector<Route> routes, ProviderContainer& container, const QString& initialLocation = QStringLiteral("/"),
         QObject* parent = nullptr);
  ~Router() override;

  // The widget that shows the pages; place it in a window (which then owns it).
  QWidget* host() const { return host_; }

  // Zero turns the transitions off (pages appear and leave at once).
  void setTransitionDuration(std::chrono::milliseconds duration) { duration_ = duration; }
  // Builds the page shown for a location that matches no route (default: NotFoundPage in English).
  void setNotFoundBuilder(PageBuilder builder) { notFoundBuilder_ = std::move(builder); }

  QCoro::Task<QVariant> push(const QString& location, QVariantMap extras = {});
  void go(const QString& location, QVariantMap extras = {});
  bool canPop() const { return stack_.size() > 1; }
  // Closes the top page, which answers `result` to whoever pushed it. Without a page to go back
  // to, nothing happens.
  void pop(QVariant result = {});

  QString location() const;
  QWidget* currentPage() const;
  int pageCount() const { return static_cast<int>(stack_.size()); }

 signals:
  void locationChanged(const QString& location);

 private:
  struct Page {
    QPointer<QWidget> widget;
    RouteState state;
    PageTransition transition = PageTransition::fade;
    std::shared_ptr<OneShot<QVariant>> result;
    QPointer<QVariantAnimation> animation;
    FocusReturn returnFocus;
  };

  Page buildPage(const QString& location, QVariantMap extras);
  void showEntering(Page& page, std::function<void()> entered);
  void closePage(Page page, QVariant result, bool animate);
  void animate(Page& page, QAbstractAnimation::Direction direction, std::function<void()> entered);
  void removeWidget(const QPointer<QWidget>& widget);
  void applyProgress(QWidget* widget, PageTransition transition, double progress);
  void layoutPages();
  void hideCovered();
  static void focusEntered(QWidget* page);
  void hostDestroyed();

  std::vector<Route> routes_;
  ProviderContainer& container_;
  QPointer<QWidget> host_;
  PageBuilder notFoundBuilder_;
  std::chrono::milliseconds duration_ = kTransitionDuration;
  std::vector<Page> stack_;
  quint64 lastPageKey_ = 0;

  friend class RouterHost;
};

}  // namespace brumelo
