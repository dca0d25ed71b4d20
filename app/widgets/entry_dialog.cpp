#include "widgets/entry_dialog.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialog_wait.h"
#include "l10n/app_localizations.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/focus_cycle.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

constexpr int kCardWidth = Metrics::dialogWidth;
// Marks the plain text buttons (Cancel, Close) among a dialog's answers.
constexpr char kQuietButton[] = "entryDialogQuietButton";

}  // namespace

QLabel* EntryDialog::plainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

QString EntryDialog::fitted(const QString& text, double lines) {
  QFont font;
  font.setPixelSize(Metrics::textSmall);
  const int width = static_cast<int>((kCardWidth - 2 * Metrics::spaceXxl) * lines);
  QString oneLine = text;
  oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return QFontMetrics(font).elidedText(oneLine, Qt::ElideMiddle, width);
}

EntryDialog::EntryDialog(QWidget* context, Outside outside) : QDialog(context->window()), outside_(outside) {
  setWindowFlags(Qt::Widget);  // a layer inside the window, not a window of its own
  setModal(true);
  // A layer inside the window has no window of its own to hand the focus back to when it goes.
  returnFocus_ = FocusReturn::capture(context);
  // The dialog hangs on the window; it keeps the language scope of the screen that opened it.
  setLocale(QLocale(AppLocalizations::of(context).languageCode()));

  card_ = new QFrame(this);
  card_->setObjectName(QStringLiteral("entryDialogCard"));
  setStyleRole(card_, StyleRole::card);
  card_->setFixedWidth(kCardWidth);
  card_->setAttribute(Qt::WA_StyledBackground);
  column_ = new QVBoxLayout(card_);
  column_->setContentsMargins(Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXl);
  column_->setSpacing(Metrics::spaceM);
  header_ = new QVBoxLayout;
  header_->setSpacing(Metrics::spaceS);
  column_->addLayout(header_);
  body_ = new QVBoxLayout;
  body_->setSpacing(10);
  column_->addLayout(body_);
  rowButtons_ = new QHBoxLayout;
  rowButtons_->addStretch();
  rowButtons_->setSpacing(Metrics::spaceS);
  column_->addSpacing(Metrics::spaceXs);
  column_->addLayout(rowButtons_);
  stackedButtons_ = new QVBoxLayout;
  stackedButtons_->setSpacing(6);
  column_->addLayout(stackedButtons_);

  window()->installEventFilter(this);
  connect(this, &QDialog::finished, this, [this] { close(); });
  fitToWindow();
}

void EntryDialog::settle() {
  // A waiting caller still reads the closed dialog; the wait deletes it itself.
  if (!isVisible() && !isAwaitedDialog(this)) deleteLater();
}

void EntryDialog::setHeaderIcon(const QString& iconName, const QColor& color) {
  auto* icon = new QLabel(card_);
  icon->setObjectName(QStringLiteral("entryDialogHeaderIcon"));
  icon->setPixmap(MaterialIcons::instance().pixmap(iconName, color, Metrics::iconLarge, devicePixelRatioF()));
  icon->setAlignment(Qt::AlignCenter);
  header_->insertWidget(0, icon);
}

void EntryDialog::setTitle(const QString& title, const QString& iconName, const QColor& iconColor) {
  auto* row = new QHBoxLayout;
  row->setSpacing(Metrics::spaceS);
  if (!iconName.isEmpty()) {
    auto* icon = new QLabel(card_);
    icon->setPixmap(MaterialIcons::instance().pixmap(iconName, iconColor, Metrics::icon, devicePixelRatioF()));
    row->addWidget(icon);
  }
  title_ = new QLabel(title, card_);
  title_->setObjectName(QStringLiteral("entryDialogTitle"));
  title_->setWordWrap(true);
  QFont font = title_->font();
  font.setPixelSize(Metrics::textTitleLarge);
  font.setWeight(QFont::Bold);
  title_->setFont(font);
  row->addWidget(title_, 1);
  if (iconName.isEmpty() && header_->count() > 0) title_->setAlignment(Qt::AlignCenter);
  header_->addLayout(row);
  setAccessibleName(title);
}

QString EntryDialog::titleText() const { return title_ ? title_->text() : QString(); }

void EntryDialog::setButtonsStacked(bool stacked) { stacked_ = stacked; }

QPushButton* EntryDialog::addButton(const QString& text, Button kind, std::function<void()> action,
                                    const QString& iconName, Press press) {
  auto* button = new QPushButton(text, card_);
  button->setAccessibleName(text);
  // Enter presses the button that has the focus; the filled one has it when the dialog opens.
  button->setAutoDefault(true);
  QColor glyph = Qt::white;
  switch (kind) {
    case Button::text:
      button->setProperty(kQuietButton, true);
      setStyleRole(button, StyleRole::textButton);
      glyph = AppTheme::active().colorScheme().primary;
      break;
    case Button::filled:
      button->setDefault(true);
      if (!primary_) primary_ = button;
      break;
    case Button::danger:
      setStyleRole(button, StyleRole::dangerButton);
      break;
    case Button::green:
      setStyleRole(button, StyleRole::successButton);
      break;
    case Button::blue:
      setStyleRole(button, StyleRole::infoButton);
      break;
    case Button::dangerText:
      button->setProperty(kQuietButton, true);
      setStyleRole(button, StyleRole::dangerTextButton);
      glyph = AppTheme::active().colorScheme().error;
      break;
    case Button::outlinedDanger:
      setStyleRole(button, StyleRole::outlinedDangerButton);
      glyph = AppTheme::active().colorScheme().error;
      break;
  }
  if (!iconName.isEmpty()) button->setIcon(MaterialIcons::instance().icon(iconName, glyph, Metrics::iconSmall));
  if (press == Press::staysOpen) {
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] {
      if (action) action();
    });
  } else {
    connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
      done(QDialog::Accepted);
      if (action) action();
      settle();
    });
  }
  if (stacked_) {
    button->setMinimumHeight(Metrics::controlHeight);
    stackedButtons_->addWidget(button);
  } else {
    rowButtons_->addWidget(button);
  }
  return button;
}

void EntryDialog::addButtonCaption(const QString& text) {
  auto* caption = plainLabel(text, card_);
  caption->setAlignment(Qt::AlignCenter);
  setStyleRole(caption, StyleRole::captionText);
  stackedButtons_->addWidget(caption);
  stackedButtons_->addSpacing(6);
}

void EntryDialog::setEscapeAction(std::function<void()> action) {
  escapeOverridden_ = true;
  escapeAction_ = std::move(action);
}

void EntryDialog::setCardWidth(int width) {
  askedWidth_ = width;
  fitToWindow();
}

void EntryDialog::fitToWindow() {
  if (QWidget* w = parentWidget()) setGeometry(w->rect());
  // A card made wider than the usual one is as wide as asked, or as the window allows.
  if (askedWidth_ > 0) card_->setFixedWidth(std::min(askedWidth_, std::max(0, width() - 2 * Metrics::spaceL)));
  card_->adjustSize();
  // Wrapped lines need the height they take at the card's width, more than the hint gives.
  int wanted = card_->sizeHint().height();
  if (column_->hasHeightForWidth()) wanted = std::max(wanted, column_->totalHeightForWidth(card_->width()));
  const int room = height() - 2 * Metrics::spaceL;
  card_->resize(card_->width(), std::max(std::min(wanted, room), card_->minimumSizeHint().height()));
  card_->move((width() - card_->width()) / 2, std::max(Metrics::spaceL, (height() - card_->height()) / 2));
}

void EntryDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  fitToWindow();
  raise();
  // Focus starts on the filled button when there is one; else on the first plain one (Cancel,
  // Close), so that Enter on a dialog of only grave answers takes none of them.
  QPushButton* first = nullptr;
  QPushButton* quiet = nullptr;
  QPushButton* filled = nullptr;
  for (QPushButton* b : card_->findChildren<QPushButton*>()) {
    if (!first) first = b;
    if (!quiet && b->property(kQuietButton).toBool()) quiet = b;
    if (b->isDefault()) filled = b;
  }
  if (firstFocus_ && card_->isAncestorOf(firstFocus_)) {
    firstFocus_->setFocus(Qt::OtherFocusReason);
  } else if (QPushButton* start = filled ? filled : quiet ? quiet : first) {
    start->setFocus(Qt::OtherFocusReason);
  }
}

void EntryDialog::done(int result) {
  QDialog::done(result);
  returnFocus_.restore();
}

// The screen beneath may bind Esc to its back button as a window shortcut; while the dialog is
// open, Esc is the dialog's, so it claims the key before any shortcut of the window sees it.
bool EntryDialog::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      event->accept();
      return true;
    }
  }
  return QDialog::event(event);
}

bool EntryDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) fitToWindow();
  return QDialog::eventFilter(watched, event);
}

void EntryDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, Metrics::backdropAlpha));
}

void EntryDialog::mousePressEvent(QMouseEvent* event) {
  if (!card_->geometry().contains(event->position().toPoint()) && outside_ == Outside::closes) {
    done(QDialog::Rejected);
    settle();
  }
  event->accept();
}

void EntryDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    if (!escapeOverridden_) {
      done(QDialog::Rejected);
      settle();
    } else if (escapeAction_) {
      escapeAction_();
      settle();
    }
    return;
  }
  // Qt keeps a default button only for a dialog that is a window of its own; this one lives in
  // the main window, so once the focus has passed through a button Qt has none. Enter that no
  // field took presses the focused button (a choice in a grid takes only Space itself), else the
  // filled one.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
  if (enter && plain && focused && card_->isAncestorOf(focused) && focused->isEnabled()) {
    event->accept();
    focused->click();
    return;
  }
  if (enter && plain && primary_ && primary_->isVisible() && primary_->isEnabled()) {
    event->accept();
    primary_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Tab stays among the dialog's own controls, as in a separate window.
bool EntryDialog::focusNextPrevChild(bool next) { return cycleFocusWithin(card_, this, next); }

}  // namespace brumelo

#include "moc_entry_dialog.cpp"
