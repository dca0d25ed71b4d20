/*
 * Opens a menu above the button and hands the chosen entry's location to a callback. One table,
 * kEntries, feeds both the menu built in the constructor and locationFor, so an entry is added or
 * changed in one place. A custom accessibility interface, installed by the first button, exposes
 * the menu as the button's child and offers opening it as an action.
 */
#include "features/main/presentation/sidebar_expense_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>

#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

// Labels are UTF-8 and decoded as such; the other three fields are read as Latin-1 and must stay
// ASCII.
struct MenuEntry {
  const char* value;
  const char* label;
  const char* icon;
  const char* location;
};

constexpr MenuEntry kEntries[] = {
    {"manual", "직접 입력", "edit", "/expense/add"},
    {"receipt", "영수증 스캔", "receipt_long", "/batch/queue"},
    {"bulk", "엑셀 일괄등록", "table_chart", "/expense/bulk"},
};

// The extended button's size; compact, a square of the same height.
constexpr QSize kExpenseButtonSize(160, Metrics::controlHeight);
constexpr int kExpenseButtonGlyph = 20;

// The button with its menu as its one child: the menu is a window of its own, which the
// application's accessibility tree leaves out, so without this its entries could not be found.
class ExpenseButtonAccessible : public QAccessibleWidget {
 public:
  explicit ExpenseButtonAccessible(SidebarExpenseButton* button)
      : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

  // A compact button has no text, so its tooltip serves as the name. An accessible name set
  // explicitly takes precedence over both.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && button()->accessibleName().isEmpty()) {
      return button()->text().isEmpty() ? button()->toolTip() : button()->text();
    }
    return QAccessibleWidget::text(t);
  }

  int childCount() const override { return 1; }
  // Must agree with childCount and indexOfChild: the menu is index 0, and another index gives
  // null.
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(button()->entryMenu()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == button()->entryMenu() ? 0 : -1;
  }

  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  // Showing the menu and pressing are the same thing here: both click the button, and the click
  // opens the menu. A disabled button ignores them; other actions go to the base class.
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) {
      if (button()->isEnabled()) button()->click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  // The cast holds because the factory creates this interface for a SidebarExpenseButton and
  // nothing else.
  SidebarExpenseButton* button() const { return static_cast<SidebarExpenseButton*>(widget()); }
};

// Called for objects of other classes too; null lets Qt try its remaining factories.
QAccessibleInterface* expenseButtonFactory(const QString& /*className*/, QObject* object) {
  auto* button = qobject_cast<SidebarExpenseButton*>(object);
  return button != nullptr ? new ExpenseButtonAccessible(button) : nullptr;
}

}  // namespace

SidebarExpenseButton::SidebarExpenseButton(std::function<void(const QString& location)> navigate, QWidget* parent)
    : QPushButton(parent), menu_(new QMenu(this)) {
  setObjectName(QStringLiteral("addExpenseButton"));
  // A function-local static runs once per process, so a second button does not install the factory
  // again.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&expenseButtonFactory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  setIcon(MaterialIcons::instance().icon(QStringLiteral("add"), AppTheme::active().colorScheme().onPrimary,
                                         kExpenseButtonGlyph));
  setIconSize(QSize(kExpenseButtonGlyph, kExpenseButtonGlyph));
  setCursor(Qt::PointingHandCursor);
  menu_->setObjectName(QStringLiteral("addExpenseMenu"));
  for (const MenuEntry& entry : kEntries) {
    QAction* action =
        menu_->addAction(MaterialIcons::instance().icon(QString::fromLatin1(entry.icon),
                                                        AppColors::of(this).textPrimary(), kExpenseButtonGlyph),
                         QString::fromUtf8(entry.label));
    action->setData(QString::fromLatin1(entry.value));
    // The lambda keeps its own copies of the location and the callback, as it runs long after the
    // constructor has returned.
    const QString location = QString::fromLatin1(entry.location);
    connect(action, &QAction::triggered, this, [navigate, location] { navigate(location); });
  }
  connect(this, &QPushButton::clicked, this, &SidebarExpenseButton::openMenu);
  setExtended(true);
}

// The word moves between text and tooltip, so it is available in either form, also to the
// accessible name above.
void SidebarExpenseButton::setExtended(bool extended) {
  if (extended) {
    setText(QStringLiteral("지출"));
    setToolTip(QString());
    setFixedSize(kExpenseButtonSize);
  } else {
    setText(QString());
    setToolTip(QStringLiteral("지출"));
    setFixedSize(kExpenseButtonSize.height(), kExpenseButtonSize.height());
  }
}

// "receipt" gives "/batch/queue"; a value not in the table gives an empty string.
QString SidebarExpenseButton::locationFor(const QString& value) {
  for (const MenuEntry& entry : kEntries) {
    if (value == QLatin1String(entry.value)) return QString::fromLatin1(entry.location);
  }
  return {};
}

void SidebarExpenseButton::openMenu() {
  // The hint is used because a menu that has not been shown has no final size yet.
  const QSize size = menu_->sizeHint();
  // The offset is negative to go upwards: a menu 120 high starts 120 plus the small gap above the
  // button's top edge. popup returns at once, and the choice arrives through the action's signal.
  menu_->popup(mapToGlobal(QPoint(0, -size.height() - Metrics::spaceXs)));
}

}  // namespace brumelo

#include "moc_sidebar_expense_button.cpp"
