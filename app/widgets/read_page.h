#pragma once
// The frame of a page that shows one read: an app bar with a back button (Esc goes back too), and
// under it the busy view while the read runs, the error view after a failure (its button reads
// again), the page's empty view, or its content in a scroll page. Only the newest read is shown: a
// slower earlier one is dropped. A theme change builds the content again in the new colours.
//
//   QCoro::Task<> MyPage::load() {
//     const quint64 ticket = beginRead();
//     QPointer<QWidget> self(this);
//     LoadOutcome<Thing> outcome = co_await readOutcome(loader_(), self, what);
//     if (!self || !isNewestRead(ticket)) co_return;
//     if (outcome.value) thing_ = std::move(outcome.value);
//     finishRead(outcome.error);
//   }
#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

#include "widgets/look_watch.h"

class QScrollArea;
class QStackedWidget;

namespace brumelo {

class AppBar;
class ErrorView;

class ReadPage : public QWidget {
  Q_OBJECT

 public:
  ReadPage(const QString& title, std::function<void()> back, QWidget* parent = nullptr);

  AppBar* appBar() const { return appBar_; }
  ErrorView* errorView() const { return error_; }
  QScrollArea* scrollArea() const { return scroll_; }
  bool isLoading() const { return loading_; }
  // Whether the content of a read is what the page shows.
  bool showsContent() const;

 protected:
  // Reads again; the error view's button calls it.
  virtual QCoro::Task<> load() = 0;
  // Whether the last read left something to show; without it the empty view shows.
  virtual bool hasContent() const = 0;
  // Builds the content of the page from the last read.
  virtual QWidget* buildContent() = 0;
  // The control that takes the focus when the content is built again while it had the focus.
  virtual QWidget* focusAfterRebuild(QWidget* content) = 0;

  // The view shown when a read leaves nothing to show (none: the error view).
  void setEmptyView(QWidget* view);
  // Shows the busy view for a new read and returns its ticket.
  quint64 beginRead();
  // Whether `ticket` belongs to the newest read: an older one's answer is dropped.
  bool isNewestRead(quint64 ticket) const { return ticket == generation_; }
  // Shows the newest read's outcome: `error`, a sentence for the user, or the content.
  void finishRead(const QString& error);
  // Shows what the page holds, building the content again.
  void render();
  void changeEvent(QEvent* event) override;

 private:
  std::function<void()> back_;
  bool loading_ = true;
  QString errorText_;
  quint64 generation_ = 0;
  AppBar* appBar_;
  QStackedWidget* pages_;
  QWidget* busy_;
  ErrorView* error_;
  QWidget* empty_ = nullptr;
  QScrollArea* scroll_;
  QPointer<QWidget> content_;
  LookWatch look_;
};

}  // namespace brumelo
