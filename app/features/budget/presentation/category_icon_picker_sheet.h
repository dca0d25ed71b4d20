#pragma once
// The sheet in which the user picks a category's icon: the 25 icons of the category icon table
// with their Korean labels, the current one marked. It rises from the bottom of the window over a
// dimmed backdrop; Esc or a click on the backdrop closes it without a choice.
#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class QAbstractButton;

namespace brumelo {

class CategoryIconPickerSheet : public QWidget {
  Q_OBJECT

 public:
  // Covers `window` at once; call open() to show it.
  CategoryIconPickerSheet(QWidget* window, QString currentIcon);
  ~CategoryIconPickerSheet() override;

  // Shows the sheet over the window of `context` and answers the chosen icon name, or nothing when
  // the sheet was dismissed.
  static QCoro::Task<std::optional<QString>> pick(QWidget* context, QString currentIcon);

  void open();
  // Closes with `iconName` as the answer.
  void choose(const QString& iconName);
  // Closes without an answer.
  void dismiss();

  QWidget* sheet() const { return sheet_; }
  QAbstractButton* cellOf(const QString& iconName) const;
  const QString& currentIcon() const { return currentIcon_; }

 signals:
  void closed(std::optional<QString> iconName);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void place();
  void finish(std::optional<QString> iconName);

  QString currentIcon_;
  QWidget* sheet_;
  QPointer<QWidget> previousFocus_;
  bool finished_ = false;
};

}  // namespace brumelo
