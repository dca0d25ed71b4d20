#pragma once
// The bar under the category budget list that adds a category: an icon to pick, a name and an add
// button. Picking an icon before typing fills the name with the icon's label.
#include <QFrame>
#include <functional>

class QLineEdit;
class QPushButton;

namespace brumelo {

class CategoryIconButton;

class NewCategoryInput : public QFrame {
  Q_OBJECT

 public:
  struct Callbacks {
    std::function<void(const QString& name)> nameChanged;
    std::function<void(const QString& iconName)> iconChanged;
    std::function<void()> submit;
  };

  NewCategoryInput(const QString& iconName, const QString& name, Callbacks callbacks, QWidget* parent = nullptr);

  // A later state of the form: the field takes a name that differs from what it shows.
  void setValues(const QString& iconName, const QString& name);
  // Picks an icon as the picker would answer it.
  void applyChosenIcon(const QString& iconName);

  QLineEdit* nameField() const { return field_; }
  QPushButton* addButton() const { return add_; }
  CategoryIconButton* iconButton() const { return icon_; }

 private:
  void showIconPicker();
  void submit();
  void updateAddButton();

  Callbacks callbacks_;
  CategoryIconButton* icon_;
  QLineEdit* field_;
  QPushButton* add_;
  bool nameTyped_ = false;
};

}  // namespace brumelo
