#pragma once
// A list row that can be dragged toward its start with the mouse to uncover a delete action at
// its end, as wide as `extentRatio` of the row: a red rounded square holding a white bin. A click
// on it closes the row and asks `confirmDelete` (the caller's own dialog); only a yes runs
// `onDelete`. Dragging the other way uncovers nothing; an open row closes when its list scrolls.
//
//   auto* item = new SwipeableDeleteItem(row, "fixed_expense_" + id,
//       [this] { service.remove(id); },
//       [](QWidget* context) { return FixedExpenseDeleteDialog::show(context, name); });
//
// The wrapped row should paint its own background, since the action lies behind it.
#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace brumelo {

class SwipeableDeleteItem : public QWidget {
  Q_OBJECT

 public:
  using DeleteAction = std::function<void()>;
  // Answers later: yes, no, or nothing when the dialog was dismissed.
  using ConfirmDelete = std::function<QCoro::Task<std::optional<bool>>(QWidget* context)>;

  // Takes ownership of `row`. The key names the row (also its object name).
  SwipeableDeleteItem(QWidget* row, const QString& key, DeleteAction onDelete, ConfirmDelete confirmDelete,
                      double extentRatio = 0.22, QWidget* parent = nullptr);

  QWidget* row() const { return row_; }
  const QString& key() const { return key_; }
  double extentRatio() const { return extentRatio_; }

  // How far the row is moved toward its start (0 closed, -actionWidth() fully open).
  int offset() const { return offset_; }
  int actionWidth() const;
  bool isOpen() const { return offset_ != 0; }
  // The area of the delete action (meaningful while the row is open).
  QRect actionRect() const;

  // How long the row takes to settle open or closed after a drag (200 ms; 0 moves at once).
  void setSettleDuration(int milliseconds);

  void slideOpen();
  void slideClosed();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 signals:
  void opened();
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void watch(QObject* object);
  void setOffset(int offset);
  void animateTo(int target);
  void onPress(const QPointF& globalPos, QObject* target);
  bool onMove(const QPointF& globalPos);
  bool onRelease();
  void followScrollingAncestor();
  QCoro::Task<> confirmAndDelete();

  QWidget* row_;
  QString key_;
  DeleteAction onDelete_;
  ConfirmDelete confirmDelete_;
  double extentRatio_;

  int offset_ = 0;
  QVariantAnimation* animation_;
  bool tracking_ = false;
  bool dragging_ = false;
  bool cancellingPress_ = false;
  QPointF pressPos_;
  int pressOffset_ = 0;
  QPointer<QObject> pressTarget_;
  bool followingScroll_ = false;
};

}  // namespace brumelo
