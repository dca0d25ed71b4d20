/*
 * Switches one page between its busy, error, empty and content views, which share a stacked
 * widget. A subclass's load() calls beginRead() before its read and finishRead() after it; both
 * set the state fields and leave the choice of view to render(). The generation counter is the
 * ticket by which a slow read learns that a newer one has started.
 */
#include "widgets/read_page.h"

#include <QApplication>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/async.h"
#include "widgets/app_bar.h"
#include "widgets/error_view.h"
#include "widgets/page_chrome.h"
#include "widgets/scroll_page.h"

namespace brumelo {

ReadPage::ReadPage(const QString& title, std::function<void()> back, QWidget* parent)
    : QWidget(parent), back_(std::move(back)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  appBar_ = new AppBar(this, title, AppBar::Leading::back, [this] { back_(); });
  layout->addWidget(appBar_);
  pages_ = new QStackedWidget(this);
  busy_ = makeBusyView(pages_);
  pages_->addWidget(busy_);
  error_ = new ErrorView(pages_);
  connect(error_, &ErrorView::actionRequested, this, [this] { runGuarded(load()); });
  pages_->addWidget(error_);
  scroll_ = makeScrollPage(pages_);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pages_->addWidget(scroll_);
  layout->addWidget(pages_, 1);
}

bool ReadPage::showsContent() const { return pages_->currentWidget() == scroll_; }

void ReadPage::setEmptyView(QWidget* view) {
  empty_ = view;
  // The new view pushes the scroll page one index up, which does no harm because render() picks
  // views by pointer.
  pages_->insertWidget(pages_->indexOf(scroll_), view);
}

quint64 ReadPage::beginRead() {
  loading_ = true;
  errorText_.clear();
  render();
  // The first read gets ticket 1; if a second starts before it answers, the counter stands at 2
  // and isNewestRead(1) is false.
  return ++generation_;
}

void ReadPage::finishRead(const QString& error) {
  errorText_ = error;
  loading_ = false;
  render();
}

void ReadPage::render() {
  if (loading_) {
    pages_->setCurrentWidget(busy_);
    return;
  }
  // An error wins over content kept from an earlier read. With no empty view set, a read that left
  // nothing lands here too, with an empty message.
  if (!errorText_.isEmpty() || (!hasContent() && !empty_)) {
    error_->setMessage(errorText_);
    pages_->setCurrentWidget(error_);
    return;
  }
  if (!hasContent()) {
    pages_->setCurrentWidget(empty_);
    return;
  }
  // The new content takes the focus when the old one had it.
  QWidget* focused = QApplication::focusWidget();
  // Asked before the old content is hidden, because hiding a widget takes the focus away from it.
  const bool hadFocus = focused && content_ && content_->isAncestorOf(focused);
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  content_ = buildContent();
  scroll_->setWidget(content_);
  pages_->setCurrentWidget(scroll_);
  if (!hadFocus) return;
  if (QWidget* again = focusAfterRebuild(content_)) again->setFocus();
}

void ReadPage::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // After the theme has reached every widget: the scroll page deletes the old content at once.
  if (look_.changedBy(event))
    QMetaObject::invokeMethod(
        this, [this] { render(); }, Qt::QueuedConnection);
}

}  // namespace brumelo

#include "moc_read_page.cpp"
