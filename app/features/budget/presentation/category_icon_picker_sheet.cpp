/*
 * Shows the category icons as a grid in a bottom sheet and hands back the one the user picks.
 * pick() creates the sheet, opens it and waits until it has closed. A click on a cell runs
 * choose(), which emits the name and then finishes the sheet. The name reaches pick() through a
 * shared holder that stays empty when nothing is chosen, so the result is nullopt then.
 */
#include "features/budget/presentation/category_icon_picker_sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <memory>
#include <QVBoxLayout>
#include <qcorosignal.h>

#include "l10n/texts.h"
#include "shared/category_icons.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/category_icon.h"
#include "widgets/focus_ring.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

constexpr int kPickerIconColumns = 5;
constexpr int kSquare = 56;
constexpr int kCellWidth = 72;
constexpr int kCellHeight = 100;  // width / height = 0.72
constexpr int kMinimumWidth = 480;

// One icon of the grid: a coloured square with the glyph, the label under it.
class IconCell : public QAbstractButton {
  Q_OBJECT

 public:
  IconCell(const CategoryIconData& icon, QString label, bool selected, QWidget* parent)
      : QAbstractButton(parent), icon_(icon), selected_(selected) {
    // cellOf() finds a cell by this name, so the prefix has to be the same in both places.
    setObjectName(QStringLiteral("iconCell:") + icon.name);
    // The label is moved into the button here, so the lines below read it back through text(). The
    // tooltip gives the whole label where paintEvent() has to shorten it.
    setText(std::move(label));
    setToolTip(text());
    setAccessibleName(text());
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFixedSize(kCellWidth, kCellHeight);
  }

  bool isSelected() const { return selected_; }

 protected:
  // Paints from back to front: shadow, square, hover tint, selection border, focus ring, glyph,
  // label. The glyph comes after the tint so that hovering does not dull it.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = AppTheme::active();
    const QColor primary = theme.colorScheme().primary;
    // In a cell 72 wide the square starts at x = 8 and spans y = 6 to 62, which puts the top of
    // the label at 66.
    const QRectF square((width() - kSquare) / 2.0, 6, kSquare, kSquare);
    // The shadow: offset 2 down, in the primary colour when selected, faint black otherwise.
    QColor shadow = selected_ ? primary : QColor(0, 0, 0);
    const int blur = selected_ ? 8 : 4;
    // Imitates a blur with stacked rounded squares, the largest first. Selected, i runs 8, 6, 4,
    // 2: four layers of alpha 0.3 / 4 = 0.075, the outermost 4 larger on each side. Otherwise i
    // runs 4, 2: two layers of 0.02. Where all layers overlap, they add up to roughly the full
    // alpha.
    for (int i = blur; i > 0; i -= 2) {
      QColor layer = shadow;
      layer.setAlphaF((selected_ ? 0.3 : 0.04) / (blur / 2.0));
      QPainterPath path;
      path.addRoundedRect(square.translated(0, 2).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), 16 + i / 2.0,
                          16 + i / 2.0);
      painter.fillPath(path, layer);
    }
    QPainterPath box;
    box.addRoundedRect(square, 16, 16);
    painter.fillPath(box, icon_.background(theme.brightness()));
    if (underMouse()) {
      QColor hover = primary;
      hover.setAlphaF(0.1);
      painter.fillPath(box, hover);
    }
    if (selected_) {
      painter.setPen(QPen(primary, 2.5));
      painter.drawPath(box);
    }
    if (hasFocus()) paintFocusRing(painter, QRectF(rect()), Metrics::radiusMedium);
    MaterialIcons::instance().paint(painter, square, icon_.name, icon_.foreground, 26);
    QFont font = AppTheme::font(11, selected_ ? QFont::DemiBold : QFont::Medium);
    painter.setFont(font);
    painter.setPen(selected_ ? primary : AppColors::of(this).textSecondary());
    const QRect labelRect(0, static_cast<int>(square.bottom()) + 4, width(), QFontMetrics(font).height() + 2);
    painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop,
                     QFontMetrics(font).elidedText(text(), Qt::ElideRight, labelRect.width()));
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Return and Enter choose the icon on the key press; other keys, such as Space, keep the base
    // class's handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      click();
      return;
    }
    QAbstractButton::keyPressEvent(event);
  }

 private:
  CategoryIconData icon_;
  bool selected_;
};

}  // namespace

CategoryIconPickerSheet::CategoryIconPickerSheet(QWidget* window, QString currentIcon)
    : BottomSheet(window), currentIcon_(std::move(currentIcon)) {
  setObjectName(QStringLiteral("CategoryIconPickerSheet"));
  setPanelMinimumWidth(kMinimumWidth);
  panel()->setObjectName(QStringLiteral("iconPickerSurface"));
  body()->setContentsMargins(0, Metrics::spaceXxl + Metrics::spaceXs, 0, Metrics::spaceL);
  body()->setSpacing(0);
  QLabel* title = setTitle(tr3(this, "아이콘 선택", "アイコン選択", "Select icon"));
  title->setObjectName(QStringLiteral("iconPickerTitle"));
  title->setContentsMargins(Metrics::spaceXl, Metrics::spaceS, Metrics::spaceXl, Metrics::spaceS);
  auto* gridHost = new QWidget(panel());
  auto* grid = new QGridLayout(gridHost);
  grid->setContentsMargins(Metrics::spaceL, Metrics::spaceL, Metrics::spaceL, Metrics::spaceL);
  grid->setHorizontalSpacing(Metrics::spaceM);
  grid->setVerticalSpacing(Metrics::spaceM);
  const QList<CategoryIconData>& icons = CategoryIcons::icons();
  for (int i = 0; i < icons.size(); ++i) {
    auto* cell = new IconCell(icons[i], CategoryIcons::labelOf(icons[i].name), icons[i].name == currentIcon_, gridHost);
    // Copied for the lambda, which runs long after this loop has ended.
    const QString name = icons[i].name;
    connect(cell, &QAbstractButton::clicked, this, [this, name] { choose(name); });
    // Fills row by row: with 5 columns, icon 7 goes to row 1, column 2.
    grid->addWidget(cell, i / kPickerIconColumns, i % kPickerIconColumns, Qt::AlignCenter);
  }
  body()->addWidget(gridHost, 0, Qt::AlignHCenter);
}

// Null when no cell has that name, for example when the current icon is not among those offered.
QAbstractButton* CategoryIconPickerSheet::cellOf(const QString& iconName) const {
  return panel()->findChild<QAbstractButton*>(QStringLiteral("iconCell:") + iconName);
}

void CategoryIconPickerSheet::open() {
  QAbstractButton* first = cellOf(currentIcon_);
  // Falls back to the first icon, so the sheet has a cell to open with even if the current icon is
  // unknown. The list of names must not be empty.
  if (!first) first = cellOf(CategoryIcons::iconNames().first());
  BottomSheet::open(first);
}

void CategoryIconPickerSheet::choose(const QString& iconName) {
  // A second click while the sheet is already finishing must not change the answer.
  if (isFinished()) return;
  // Emitted before finish(), so that pick() has the name stored by the time the sheet closes.
  emit chosen(iconName);
  finish();
}

QCoro::Task<std::optional<QString>> CategoryIconPickerSheet::pick(QWidget* context, QString currentIcon) {
  // Shared between this coroutine and the connection below, so the holder lives as long as either
  // of them needs it.
  auto answer = std::make_shared<std::optional<QString>>();
  // `context` must not be null here, but it is not used after the wait, so it may be deleted while
  // the sheet is open.
  auto* sheet = new CategoryIconPickerSheet(context->window(), std::move(currentIcon));
  connect(sheet, &CategoryIconPickerSheet::chosen, sheet, [answer](const QString& name) { *answer = name; });
  sheet->open();
  co_await qCoro(sheet, &BottomSheet::closed);
  co_return *answer;
}

}  // namespace brumelo

#include "category_icon_picker_sheet.moc"

#include "moc_category_icon_picker_sheet.cpp"
