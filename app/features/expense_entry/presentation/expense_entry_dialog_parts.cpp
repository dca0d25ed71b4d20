// The summary rows and tinted boxes that several entry dialogs share.
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/entry_dialog.h"
#include "features/expense_entry/presentation/expense_entry_dialogs.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "widgets/material_icons.h"

namespace brumelo {

// The row has no parent until the caller puts it into a layout. The name "infoValue" must stay,
// since showEarlyPayoffDialog finds the value label by it.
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
  // The left label already holds its own copy of the font, so the medium weight reaches only the
  // value.
  font.setWeight(QFont::Medium);
  right->setFont(font);
  setStyleRole(left, StyleRole::secondaryText);
  layout->addWidget(left);
  layout->addWidget(right, 1);
  return row;
}

// Keep the layout a QVBoxLayout, since showEarlyPayoffDialog casts to that type to add its rows.
QWidget* ExpenseEntryDialogs::summaryBox(QWidget* /*context*/) {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("summaryBox"));
  setStyleRole(box, StyleRole::summaryBox);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(14, 10, 14, 10);
  layout->setSpacing(2);
  return box;
}

// Each pair is an icon name and its text; an empty list gives an empty box. `context` must not be
// null: it supplies the pixel ratio for the icons, as the new box has no parent yet.
QWidget* ExpenseEntryDialogs::noticeBox(QWidget* context, const std::vector<std::pair<QString, QString>>& lines) {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("noticeBox"));
  setStyleRole(box, StyleRole::noticeBox);
  const QColor teal = AppTheme::active().colorScheme().primary;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(14, 10, 14, 10);
  layout->setSpacing(8);
  for (const auto& [icon, text] : lines) {
    auto* row = new QHBoxLayout;
    auto* glyph = new QLabel(box);
    glyph->setPixmap(MaterialIcons::instance().pixmap(icon, teal, 18, context->devicePixelRatioF()));
    // Keeps the icon beside the first line when the text wraps.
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
