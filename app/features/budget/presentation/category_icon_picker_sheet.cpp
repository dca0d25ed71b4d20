#include "features/budget/presentation/category_icon_picker_sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <qcorosignal.h>

#include "features/budget/presentation/budget_labels.h"
#include "l10n/texts.h"
#include "shared/category_icons.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "widgets/category_icon.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

constexpr int kIconColumns = 5;
constexpr int kSquare = 56;
constexpr int kCellWidth = 72;
constexpr int kCellHeight = 100;  // width / height = 0.72

// One icon of the grid: a coloured square with the glyph, the label under it.
class IconCell : public QAbstractButton {
  Q_OBJECT

 public:
  IconCell(const CategoryIconData& icon, QString label, bool selected, QWidget* parent)
      : QAbstractButton(parent), icon_(icon), selected_(selected) {
    setObjectName(QStringLiteral("iconCell:") + icon.name);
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
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = AppTheme::active();
    const QColor primary = theme.colorScheme().primary;
    const QRectF square((width() - kSquare) / 2.0, 6, kSquare, kSquare);
    // The shadow: offset 2 down, in the primary colour when selected, faint black otherwise.
    QColor shadow = selected_ ? primary : QColor(0, 0, 0);
    const int blur = selected_ ? 8 : 4;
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
    if (selected_ || hasFocus()) {
      painter.setPen(QPen(primary, selected_ ? 2.5 : 1.5, hasFocus() && !selected_ ? Qt::DashLine : Qt::SolidLine));
      painter.drawPath(box);
    }
    MaterialIcons::instance().paint(painter, square, icon_.name, icon_.foreground, 26);
    QFont font = AppTheme::font(11, selected_ ? QFont::DemiBold : QFont::Medium);
    painter.setFont(font);
    painter.setPen(selected_ ? primary : AppColors::of(this).textSecondary());
    const QRect labelRect(0, static_cast<int>(square.bottom()) + 4, width(), QFontMetrics(font).height() + 2);
    painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop,
                     QFontMetrics(font).elidedText(text(), Qt::ElideRight, labelRect.width()));
  }
  void keyPressEvent(QKeyEvent* event) override {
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

// The sheet's own surface: top corners rounded, bottom square.
class SheetSurface : public QWidget {
  Q_OBJECT

 public:
  explicit SheetSurface(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("iconPickerSurface")); }

 protected:
  // A click on the sheet itself is no click on the backdrop.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rounded at the top only: the lower corners fall below the widget.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 20), 20, 20);
    painter.fillPath(path, AppTheme::active().colorScheme().surface);
    // The drag handle.
    QColor handle = AppColors::of(this).border();
    QPainterPath bar;
    bar.addRoundedRect(QRectF((width() - 40) / 2.0, 12, 40, 4), 2, 2);
    painter.fillPath(bar, handle);
  }
};

}  // namespace

CategoryIconPickerSheet::CategoryIconPickerSheet(QWidget* window, QString currentIcon)
    : QWidget(window), currentIcon_(std::move(currentIcon)) {
  setObjectName(QStringLiteral("CategoryIconPickerSheet"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  sheet_ = new SheetSurface(this);
  auto* layout = new QVBoxLayout(sheet_);
  layout->setContentsMargins(0, 28, 0, 16);
  layout->setSpacing(0);
  QLabel* title = makeBudgetLabel(
      tr3(this, QStringLiteral("아이콘 선택"), QStringLiteral("アイコン選択"), QStringLiteral("Select icon")), 18,
      QFont::Bold, AppTheme::active().colorScheme().onSurface, sheet_);
  title->setObjectName(QStringLiteral("iconPickerTitle"));
  title->setContentsMargins(20, 8, 20, 8);
  layout->addWidget(title);
  auto* gridHost = new QWidget(sheet_);
  auto* grid = new QGridLayout(gridHost);
  grid->setContentsMargins(16, 16, 16, 16);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(12);
  const QList<CategoryIconData>& icons = CategoryIcons::icons();
  for (int i = 0; i < icons.size(); ++i) {
    auto* cell = new IconCell(icons[i], CategoryIcons::labelOf(icons[i].name), icons[i].name == currentIcon_, gridHost);
    const QString name = icons[i].name;
    connect(cell, &QAbstractButton::clicked, this, [this, name] { choose(name); });
    grid->addWidget(cell, i / kIconColumns, i % kIconColumns, Qt::AlignCenter);
  }
  layout->addWidget(gridHost, 0, Qt::AlignHCenter);
  window->installEventFilter(this);
  hide();
}

CategoryIconPickerSheet::~CategoryIconPickerSheet() {
  // Closed with its window: whoever awaits the sheet still gets an answer.
  if (!finished_) {
    finished_ = true;
    emit closed(std::nullopt);
  }
}

QAbstractButton* CategoryIconPickerSheet::cellOf(const QString& iconName) const {
  return sheet_->findChild<QAbstractButton*>(QStringLiteral("iconCell:") + iconName);
}

void CategoryIconPickerSheet::open() {
  previousFocus_ = QApplication::focusWidget();
  place();
  show();
  raise();
  QAbstractButton* first = cellOf(currentIcon_);
  if (!first) first = cellOf(CategoryIcons::iconNames().first());
  if (first) first->setFocus(Qt::OtherFocusReason);
}

void CategoryIconPickerSheet::place() {
  QWidget* window = parentWidget();
  setGeometry(window->rect());
  const QSize wanted = sheet_->sizeHint();
  const int width = qMin(window->width(), qMax(wanted.width(), 480));
  const int height = qMin(window->height(), wanted.height());
  sheet_->setGeometry((window->width() - width) / 2, window->height() - height, width, height);
}

bool CategoryIconPickerSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

void CategoryIconPickerSheet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, 0x80));
}

void CategoryIconPickerSheet::mousePressEvent(QMouseEvent* event) {
  // Clicks on the sheet land on its children; what reaches here is the backdrop.
  QWidget::mousePressEvent(event);
  dismiss();
}

void CategoryIconPickerSheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    dismiss();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool CategoryIconPickerSheet::focusNextPrevChild(bool next) {
  // Modal: Tab goes round the icons and never reaches the page underneath.
  QList<QAbstractButton*> cells;
  for (const QString& name : CategoryIcons::iconNames()) {
    if (QAbstractButton* cell = cellOf(name)) cells << cell;
  }
  if (cells.isEmpty()) return false;
  const qsizetype at = cells.indexOf(qobject_cast<QAbstractButton*>(QApplication::focusWidget()));
  const qsizetype count = cells.size();
  const qsizetype target = at < 0 ? 0 : (at + (next ? 1 : count - 1)) % count;
  cells[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void CategoryIconPickerSheet::choose(const QString& iconName) { finish(iconName); }
void CategoryIconPickerSheet::dismiss() { finish(std::nullopt); }

void CategoryIconPickerSheet::finish(std::optional<QString> iconName) {
  if (finished_) return;
  finished_ = true;
  if (previousFocus_) previousFocus_->setFocus(Qt::OtherFocusReason);
  emit closed(iconName);
  close();
}

QCoro::Task<std::optional<QString>> CategoryIconPickerSheet::pick(QWidget* context, QString currentIcon) {
  QPointer<CategoryIconPickerSheet> sheet = new CategoryIconPickerSheet(context->window(), std::move(currentIcon));
  sheet->open();
  const auto answer = co_await qCoro(sheet.data(), &CategoryIconPickerSheet::closed);
  co_return answer;
}

}  // namespace brumelo

#include "category_icon_picker_sheet.moc"
