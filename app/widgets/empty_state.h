#pragma once
// What a page or list shows when it has nothing yet: a large muted icon, a line that says so and an
// optional hint under it, centred. The icon takes the secondary text colour of the theme in force
// and follows a theme switched while it is shown.
//
//   auto* empty = new EmptyState(QStringLiteral("receipt_long"), tr3(this, "등록된 ... 없습니다", ...), hint, this);
#include <QWidget>

class QLabel;

namespace brumelo {

class EmptyState : public QWidget {
  Q_OBJECT

 public:
  EmptyState(const QString& icon, const QString& title, const QString& hint = {}, QWidget* parent = nullptr);

  QLabel* titleLabel() const { return title_; }
  QLabel* hintLabel() const { return hint_; }  // null without a hint
  QLabel* iconLabel() const { return icon_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void paintIcon();

  QString iconName_;
  QLabel* icon_;
  QLabel* title_;
  QLabel* hint_ = nullptr;
};

}  // namespace brumelo
