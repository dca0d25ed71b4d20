// The summary rows and tinted boxes that several entry dialogs share.
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/entry_dialog.h"
#include "features/expense_entry/presentation/expense_entry_dialogs.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "widgets/material_icons.h"

namespace brumelo {

QWidget* ExpenseEntryDialogs::buildInfoRow(const QString& label, const QString& value) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 2, 0, 2);
  auto* left = EntryDialog::plainLabel(label, row);
  auto* right = EntryDialog::plainLabel(value, row);
  left->setObjectName(QStringLiteral("infoLabel"));
  right->setObjectName(QStringLiteral("infoValue"));
  right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont font = left->font();
  font.setPixelSize(13);
  left->setFont(font);
  font.setWeight(QFont::Medium);
  right->setFont(font);
  left->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(AppColors::of().textSecondary())));
  layout->addWidget(left);
  layout->addWidget(right, 1);
  return row;
}

QWidget* ExpenseEntryDialogs::summaryBox(QWidget* context) {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("summaryBox"));
  const AppColors& colors = AppColors::of(context);
  box->setStyleSheet(QStringLiteral("QFrame#summaryBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                         .arg(cssColor(colors.panelBackground()), cssColor(colors.panelBorder())));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(14, 10, 14, 10);
  layout->setSpacing(2);
  return box;
}

QWidget* ExpenseEntryDialogs::noticeBox(QWidget* context, const std::vector<std::pair<QString, QString>>& lines) {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("noticeBox"));
  QColor teal = AppTheme::active().colorScheme().primary;
  QColor tint = teal;
  tint.setAlphaF(0.1);
  box->setStyleSheet(QStringLiteral("QFrame#noticeBox { background: %1; border-radius: 12px; }").arg(cssColor(tint)));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(14, 10, 14, 10);
  layout->setSpacing(8);
  for (const auto& [icon, text] : lines) {
    auto* row = new QHBoxLayout;
    auto* glyph = new QLabel(box);
    glyph->setPixmap(MaterialIcons::instance().pixmap(icon, teal, 18, context->devicePixelRatioF()));
    glyph->setAlignment(Qt::AlignTop);
    row->addWidget(glyph);
    auto* label = EntryDialog::plainLabel(text, box);
    QFont font = label->font();
    font.setPixelSize(13);
    label->setFont(font);
    row->addWidget(label, 1);
    layout->addLayout(row);
  }
  return box;
}

}  // namespace brumelo
