#pragma once
// The add and edit dialog of the category management screen: a name field of at most 10
// characters with its counter, and a grid of the 25 category icons, 7 to a row. A click on an icon
// chooses it and, until the user has typed in the field, puts the icon's label in the field (never
// when editing). Cancel cancels; Add (or Edit) hands over the field's text as typed and the icon
// and leaves the dialog open: the screen closes it once the category is saved.
#include <QAbstractButton>
#include <functional>
#include <optional>
#include <vector>

#include "models/category.h"
#include "widgets/entry_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace brumelo {

// One icon of the grid: its square and its Korean label; marked while chosen.
class CategoryIconCell : public QAbstractButton {
  Q_OBJECT
 public:
  CategoryIconCell(QString iconName, QString label, QWidget* parent);
  const QString& iconName() const { return iconName_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString iconName_;
};

class CategoryEditDialog : public EntryDialog {
  Q_OBJECT
 public:
  using Save = std::function<void(const QString& name, const QString& emoji)>;

  // `editing` none: a new category.
  CategoryEditDialog(QWidget* context, std::optional<Category> editing, Save onSave);

  const std::optional<Category>& editing() const { return editing_; }
  QLineEdit* nameField() const { return name_; }
  const QString& selectedEmoji() const { return selected_; }
  const std::vector<CategoryIconCell*>& cells() const { return cells_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* saveButton() const { return save_; }
  void setProcessing(bool processing);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void choose(const QString& iconName);

  std::optional<Category> editing_;
  QLineEdit* name_ = nullptr;
  QLabel* counter_ = nullptr;
  std::vector<CategoryIconCell*> cells_;
  QPushButton* cancel_ = nullptr;
  QPushButton* save_ = nullptr;
  QScrollArea* gridScroll_ = nullptr;
  QString selected_;
  bool typed_ = false;
};

}  // namespace brumelo
