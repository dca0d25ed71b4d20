#pragma once
// The sheet in which the user picks a category's icon: the 25 icons of the category icon table
// with their Korean labels, the current one marked. It rises from the bottom of the window over a
// dimmed backdrop; Esc or a click on the backdrop closes it without a choice.
#include <QCoroTask>
#include <optional>

#include "widgets/bottom_sheet.h"

class QAbstractButton;

namespace brumelo {

class CategoryIconPickerSheet : public BottomSheet {
  Q_OBJECT

 public:
  // Covers `window` at once; call open() to show it.
  CategoryIconPickerSheet(QWidget* window, QString currentIcon);

  // Shows the sheet over the window of `context` and answers the chosen icon name, or nothing when
  // the sheet was dismissed.
  static QCoro::Task<std::optional<QString>> pick(QWidget* context, QString currentIcon);

  // Shows the sheet with the focus on the current icon.
  void open();
  // Closes with `iconName` as the answer.
  void choose(const QString& iconName);

  QWidget* sheet() const { return panel(); }
  QAbstractButton* cellOf(const QString& iconName) const;
  const QString& currentIcon() const { return currentIcon_; }

 signals:
  void chosen(const QString& iconName);

 private:
  QString currentIcon_;
};

}  // namespace brumelo
