/*
 * Paints one checkable row of a choice list and leaves its checked state to the owner. A click
 * emits the button's signals but changes nothing by itself; the owner answers with setChecked and,
 * for a sort row, setDirection. Painting then derives the icon, the colour and the font weight
 * from that state.
 */
#include "features/expense/presentation/choice_row_button.h"

#include <QPainter>

#include "features/expense/presentation/expense_table_style.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "widgets/accessible_role.h"
#include "widgets/focus_ring.h"
#include "widgets/material_icons.h"

namespace brumelo {

ChoiceRowButton::ChoiceRowButton(const QString& label, Lead lead, QWidget* parent)
    : QAbstractButton(parent), lead_(lead) {
  setText(label);
  setAccessibleName(label);
  // QAbstractButton ignores setChecked on a button that is not checkable, so the owner could not
  // mark the current row without this.
  setCheckable(true);
  readAsOption(this);  // one of the rows of a choice
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  // Makes Qt repaint when the pointer enters or leaves, which the underMouse test in paintEvent
  // depends on.
  setAttribute(Qt::WA_Hover);
}

void ChoiceRowButton::setDirection(bool ascending) {
  ascending_ = ascending;
  update();
}

void ChoiceRowButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppColors& colors = AppColors::of(this);
  const QColor accent = expenseTableAccent();
  if (underMouse() || hasFocus()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.panelBackground());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }
  // The focus shows as the kit's ring, so it stays told apart from the pointer resting on the row.
  if (hasFocus()) paintFocusRing(painter, QRectF(rect()), 8);
  const MaterialIcons& icons = MaterialIcons::instance();
  // Without an icon the text starts at 12. The sort icon's box spans 8 to 28, and the text then
  // starts at 36.
  int textLeft = 12;
  if (lead_ == Lead::sortArrow) {
    const QString icon = isChecked() ? (ascending_ ? QStringLiteral("arrow_upward") : QStringLiteral("arrow_downward"))
                                     : QStringLiteral("swap_vert");
    icons.paint(painter, QRectF(8, 0, 20, height()), icon, isChecked() ? accent : colors.textSecondary(), 18);
    textLeft = 36;
  }
  painter.setFont(AppTheme::font(14, isChecked() ? QFont::DemiBold : QFont::Normal));
  painter.setPen(isChecked() ? accent : colors.textPrimary());
  // The 32 pixels at the right stay free on unchecked rows too, so checking a row does not change
  // the room for its label. The check mark's box ends 8 pixels before the edge.
  painter.drawText(rect().adjusted(textLeft, 0, -32, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
  if (isChecked()) icons.paint(painter, QRectF(width() - 28, 0, 20, height()), QStringLiteral("check"), accent, 18);
}

}  // namespace brumelo

#include "moc_choice_row_button.cpp"
