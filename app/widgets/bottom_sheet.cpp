#include "widgets/bottom_sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/focus_cycle.h"

namespace brumelo {

// The sheet's own surface: top corners rounded, bottom square, with the drag handle.
class SheetSurface : public QWidget {
  Q_OBJECT

 public:
  explicit SheetSurface(BottomSheet* sheet) : QWidget(sheet), sheet_(sheet) {
    setObjectName(QStringLiteral("bottomSheetPanel"));
  }

 protected:
  // A click on the sheet itself is no click on the backdrop; one on the handle's strip starts a
  // drag of the panel's top edge.
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    if (sheet_->heightFraction_ > 0 && event->position().y() < Metrics::spaceXxl) {
      dragY_ = qRound(event->globalPosition().y());
    }
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    event->accept();
    if (!dragY_) return;
    const int y = qRound(event->globalPosition().y());
    sheet_->dragHandle(y - *dragY_);
    dragY_ = y;
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    dragY_.reset();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr qreal radius = Metrics::radiusSheet;
    // Rounded at the top only: the lower corners fall below the widget.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, radius), radius, radius);
    painter.fillPath(path, AppTheme::active().colorScheme().surface);
    QPainterPath handle;
    handle.addRoundedRect(QRectF((width() - Metrics::sheetHandleWidth) / 2.0, Metrics::spaceM,
                                 Metrics::sheetHandleWidth, Metrics::sheetHandleHeight),
                          Metrics::sheetHandleHeight / 2.0, Metrics::sheetHandleHeight / 2.0);
    painter.fillPath(handle, AppColors::of(this).border());
  }

 private:
  BottomSheet* sheet_;
  std::optional<int> dragY_;
};

BottomSheet::BottomSheet(QWidget* context) : QWidget(context->window()), context_(context) {
  setObjectName(QStringLiteral("bottomSheet"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  panel_ = new SheetSurface(this);
  body_ = new QVBoxLayout(panel_);
  body_->setContentsMargins(Metrics::spaceXl, Metrics::spaceXxl + Metrics::spaceXs, Metrics::spaceXl, Metrics::spaceL);
  body_->setSpacing(Metrics::spaceS);
  parentWidget()->installEventFilter(this);
  hide();
}

BottomSheet::~BottomSheet() {
  // Closed with its window: whoever waits for the sheet still hears of it.
  if (!finished_) {
    finished_ = true;
    emit dismissed();
    emit closed();
  }
}

QLabel* BottomSheet::setTitle(const QString& title) {
  auto* label = new QLabel(title, panel_);
  label->setObjectName(QStringLiteral("bottomSheetTitle"));
  label->setWordWrap(true);
  setStyleRole(label, StyleRole::sheetTitle);
  body_->insertWidget(0, label);
  setAccessibleName(title);
  return label;
}

void BottomSheet::setPanelHeight(int height) {
  panelHeight_ = height;
  if (isVisible()) place();
}

void BottomSheet::setPanelHeightFraction(double initial, double minimum, double maximum) {
  minimumFraction_ = minimum;
  maximumFraction_ = maximum;
  heightFraction_ = std::clamp(initial, minimum, maximum);
  if (isVisible()) place();
}

void BottomSheet::dragHandle(int dy) {
  const int windowHeight = parentWidget()->height();
  if (heightFraction_ <= 0 || windowHeight <= 0) return;
  const double height = heightFraction_ * windowHeight - dy;
  heightFraction_ = std::clamp(height / windowHeight, minimumFraction_, maximumFraction_);
  place();
}

void BottomSheet::setPanelMinimumWidth(int width) {
  panelMinimumWidth_ = width;
  if (isVisible()) place();
}

void BottomSheet::open(QWidget* firstFocus) {
  previousFocus_ = FocusReturn::capture(context_);
  place();
  show();
  raise();
  if (!firstFocus) {
    for (QWidget* w : panel_->findChildren<QWidget*>()) {
      if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
        firstFocus = w;
        break;
      }
    }
  }
  if (firstFocus) firstFocus->setFocus(Qt::PopupFocusReason);
}

void BottomSheet::finish() {
  if (finished_) return;
  finished_ = true;
  previousFocus_.restore();
  emit closed();
  close();
}

void BottomSheet::dismiss() {
  if (finished_) return;
  emit dismissed();
  finish();
}

void BottomSheet::place() {
  QWidget* window = parentWidget();
  setGeometry(window->rect());
  const QSize wanted = panel_->sizeHint();
  const int floor = panelMinimumWidth_ > 0 ? panelMinimumWidth_ : Metrics::sheetMaxWidth;
  const int width = std::min(window->width(), std::max(wanted.width(), floor));
  const int fixed = heightFraction_ > 0 ? qRound(heightFraction_ * window->height()) : panelHeight_;
  const int height = std::min(window->height(), fixed > 0 ? fixed : wanted.height());
  panel_->setGeometry((window->width() - width) / 2, window->height() - height, width, height);
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

void BottomSheet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, Metrics::backdropAlpha));
}

void BottomSheet::mousePressEvent(QMouseEvent* event) {
  // Clicks on the panel land on the panel; what reaches here is the backdrop.
  event->accept();
  dismiss();
}

// Esc is the sheet's while it is open, before any shortcut of the page beneath sees the key.
bool BottomSheet::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

// Keys that the focused control did not take: Enter presses a focused button (a plain one takes
// only Space), Up and Down go to the previous or next control, as in a list of options.
void BottomSheet::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  switch (plain ? event->key() : 0) {
    case Qt::Key_Escape:
      event->accept();
      dismiss();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
          button && panel_->isAncestorOf(button) && button->isEnabled()) {
        event->accept();
        button->click();
        return;
      }
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
      event->accept();
      cycleFocusWithin(panel_, this, event->key() == Qt::Key_Down);
      return;
    default:
      break;
  }
  QWidget::keyPressEvent(event);
}

bool BottomSheet::focusNextPrevChild(bool next) {
  cycleFocusWithin(panel_, this, next);
  return true;
}

}  // namespace brumelo

#include "bottom_sheet.moc"

#include "moc_bottom_sheet.cpp"
