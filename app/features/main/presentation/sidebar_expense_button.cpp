#include "features/main/presentation/sidebar_expense_button.h"

#include <QMenu>

#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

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

}  // namespace

SidebarExpenseButton::SidebarExpenseButton(std::function<void(const QString& location)> navigate, QWidget* parent)
    : QPushButton(parent), menu_(new QMenu(this)) {
  setObjectName(QStringLiteral("addExpenseButton"));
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
    const QString location = QString::fromLatin1(entry.location);
    connect(action, &QAction::triggered, this, [navigate, location] { navigate(location); });
  }
  connect(this, &QPushButton::clicked, this, &SidebarExpenseButton::openMenu);
  setExtended(true);
}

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

QString SidebarExpenseButton::locationFor(const QString& value) {
  for (const MenuEntry& entry : kEntries) {
    if (value == QLatin1String(entry.value)) return QString::fromLatin1(entry.location);
  }
  return {};
}

void SidebarExpenseButton::openMenu() {
  const QSize size = menu_->sizeHint();
  menu_->popup(mapToGlobal(QPoint(0, -size.height() - Metrics::spaceXs)));
}

}  // namespace brumelo

#include "moc_sidebar_expense_button.cpp"
