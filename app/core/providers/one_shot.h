#pragma once
// A value delivered once to a coroutine that awaits it. The first resolve wins; the waiting
// coroutine resumes on the next turn of the event loop, never inside the call that resolved it.
//   auto shot = std::make_shared<OneShot<int>>();
//   int value = co_await awaitOneShot(shot);   // elsewhere: shot->resolve(42);
#include <QCoreApplication>
#include <QCoroTask>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace brumelo {

template <class T>
class OneShot : public std::enable_shared_from_this<OneShot<T>> {
 public:
  bool isResolved() const { return value_.has_value(); }

  void resolve(T value) {
    if (value_) return;
    value_ = std::move(value);
    if (!handle_) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = this->shared_from_this()] {
          if (self->handle_) std::exchange(self->handle_, nullptr).resume();
        },
        Qt::QueuedConnection);
  }

  // Holds a plain pointer: the awaiting coroutine keeps the shot alive, and GCC 12 may destroy
  // temporaries of a co_await expression twice.
  struct Awaiter {
    OneShot* shot;
    bool await_ready() const noexcept { return shot->isResolved(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept { shot->handle_ = handle; }
    T await_resume() { return *shot->value_; }
  };

 private:
  std::optional<T> value_;
  std::coroutine_handle<> handle_;
};

template <class T>
QCoro::Task<T> awaitOneShot(std::shared_ptr<OneShot<T>> shot) {
  typename OneShot<T>::Awaiter awaiter{shot.get()};
  co_return co_await awaiter;
}

}  // namespace brumelo
