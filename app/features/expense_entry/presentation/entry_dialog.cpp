/*
 * Draws a dialog as a shaded layer over the whole window, with a card of fixed width in the
 * middle. A caller creates it, adds title, body and buttons, and then calls open(). A button hides
 * the layer, runs its action and calls settle(); Esc without an override and a permitted click
 * outside do the same with no action. settle() announces the end and schedules the deletion, so it
 * has to come after the action.
 */
#include "features/expense_entry/presentation/entry_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

constexpr int kCardWidth = 420;
// Marks the plain text buttons (Cancel, Close) among a dialog's answers.
constexpr char kQuietButton[] = "entryDialogQuietButton";

// The hover colour has its HSV value divided by 1.1, so 220 becomes 200.
QString buttonSheet(const QColor& fill) {
  return QStringLiteral("QPushButton { background: %1; color: white; } QPushButton:hover { background: %2; }")
      .arg(cssColor(fill), cssColor(fill.darker(110)));
}

}  // namespace

// Without a fixed format QLabel guesses, and a store name that looks like HTML would be rendered
// instead of shown as typed.
QLabel* EntryDialog::plainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

// Shortens text to about `lines` rows of the card, measured at the 13 px of the info rows. The
// usable width is 420 - 48 = 372 px, where 48 is the two side margins, so 1.8 lines allow 669 px.
// Line breaks become spaces first, because the measure is for one running line.
QString EntryDialog::fitted(const QString& text, double lines) {
  QFont font;
  font.setPixelSize(13);
  const int width = static_cast<int>((kCardWidth - 48) * lines);
  QString oneLine = text;
  oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return QFontMetrics(font).elidedText(oneLine, Qt::ElideMiddle, width);
}

EntryDialog::EntryDialog(QWidget* context, Outside outside) : QDialog(context->window()), outside_(outside) {
  setWindowFlags(Qt::Widget);  // a layer inside the window, not a window of its own
  setModal(true);
  // A layer inside the window has no window of its own to hand the focus back to when it goes.
  returnFocus_ = QApplication::focusWidget();
  // The dialog hangs on the window; it keeps the language scope of the screen that opened it.
  setLocale(QLocale(AppLocalizations::of(context).languageCode()));

  card_ = new QFrame(this);
  card_->setObjectName(QStringLiteral("entryDialogCard"));
  setStyleRole(card_, StyleRole::card);
  card_->setFixedWidth(kCardWidth);
  card_->setAttribute(Qt::WA_StyledBackground);
  column_ = new QVBoxLayout(card_);
  column_->setContentsMargins(24, 24, 24, 20);
  column_->setSpacing(12);
  header_ = new QVBoxLayout;
  header_->setSpacing(8);
  column_->addLayout(header_);
  body_ = new QVBoxLayout;
  body_->setSpacing(10);
  column_->addLayout(body_);
  rowButtons_ = new QHBoxLayout;
  rowButtons_->addStretch();
  rowButtons_->setSpacing(8);
  column_->addSpacing(4);
  column_->addLayout(rowButtons_);
  stackedButtons_ = new QVBoxLayout;
  stackedButtons_->setSpacing(6);
  column_->addLayout(stackedButtons_);

  // Since the switch to Qt::Widget, window() gives the parent's window and not the dialog itself,
  // so the filter sees the resizes that the layer has to follow.
  window()->installEventFilter(this);
  connect(this, &QDialog::finished, this, [this] { close(); });
  fitToWindow();
}

// If an Esc action leaves the dialog open, the signal is still sent but nothing is deleted.
void EntryDialog::settle() {
  emit settled();
  // Deleted only now, not as it closes: a coroutine waiting for `settled` is resumed by a queued
  // call that dies with the dialog, and a deletion queued at the close would run before it.
  if (!isVisible()) deleteLater();
}

void EntryDialog::setHeaderIcon(const QString& iconName, const QColor& color) {
  auto* icon = new QLabel(card_);
  icon->setObjectName(QStringLiteral("entryDialogHeaderIcon"));
  icon->setPixmap(MaterialIcons::instance().pixmap(iconName, color, 40, devicePixelRatioF()));
  icon->setAlignment(Qt::AlignCenter);
  header_->insertWidget(0, icon);
}

// The title is centred only when a header icon is already there and it has no icon of its own.
void EntryDialog::setTitle(const QString& title, const QString& iconName, const QColor& iconColor) {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  if (!iconName.isEmpty()) {
    auto* icon = new QLabel(card_);
    icon->setPixmap(MaterialIcons::instance().pixmap(iconName, iconColor, 24, devicePixelRatioF()));
    row->addWidget(icon);
  }
  title_ = new QLabel(title, card_);
  title_->setObjectName(QStringLiteral("entryDialogTitle"));
  title_->setWordWrap(true);
  QFont font = title_->font();
  font.setPixelSize(18);
  font.setWeight(QFont::Bold);
  title_->setFont(font);
  row->addWidget(title_, 1);
  if (iconName.isEmpty() && header_->count() > 0) title_->setAlignment(Qt::AlignCenter);
  header_->addLayout(row);
  setAccessibleName(title);
}

QString EntryDialog::titleText() const { return title_ ? title_->text() : QString(); }

// Applies to buttons added after the call; earlier ones stay in their layout.
void EntryDialog::setButtonsStacked(bool stacked) { stacked_ = stacked; }

QPushButton* EntryDialog::addButton(const QString& text, Button kind, std::function<void()> action,
                                    const QString& iconName) {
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
      break;
    case Button::danger:
      button->setStyleSheet(buttonSheet(AppTheme::active().colorScheme().error));
      break;
    case Button::green:
      button->setStyleSheet(buttonSheet(AppColors::of().success()));
      break;
    case Button::blue:
      button->setStyleSheet(buttonSheet(QColor(0x21, 0x96, 0xF3)));
      break;
    case Button::outlinedDanger: {
      const QColor red = AppTheme::active().colorScheme().error;
      setStyleRole(button, StyleRole::outlinedButton);
      button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; }").arg(cssColor(red)));
      glyph = red;
      break;
    }
  }
  if (!iconName.isEmpty()) button->setIcon(MaterialIcons::instance().icon(iconName, glyph, 18));
  // The order matters: done() hides the layer and gives the focus back, so a dialog opened by the
  // action remembers the screen's field and not this button. Cancel reports Accepted too, so the
  // result code does not tell the answers apart.
  connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
    done(QDialog::Accepted);
    if (action) action();
    settle();
  });
  if (stacked_) {
    button->setMinimumHeight(44);
    stackedButtons_->addWidget(button);
  } else {
    rowButtons_->addWidget(button);
  }
  return button;
}

// Captions go to the stacked column whatever the button mode, so call this right after adding the
// stacked button it explains.
void EntryDialog::addButtonCaption(const QString& text) {
  auto* caption = plainLabel(text, card_);
  caption->setAlignment(Qt::AlignCenter);
  QFont font = caption->font();
  font.setPixelSize(12);
  caption->setFont(font);
  caption->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(AppColors::of(this).textSecondary())));
  stackedButtons_->addWidget(caption);
  stackedButtons_->addSpacing(6);
}

// An empty action turns Esc off. A set one has to close the dialog itself, as the key handler then
// does not.
void EntryDialog::setEscapeAction(std::function<void()> action) {
  escapeOverridden_ = true;
  escapeAction_ = std::move(action);
}

// Covers the window and centres the card: in a 1000 x 700 window a card 300 high stands at (290,
// 200). In a window 300 high, a card that wants 400 shrinks to 268, though never below its minimum
// hint, and its top stays at least 16 px down to keep the title in view.
void EntryDialog::fitToWindow() {
  if (QWidget* w = parentWidget()) setGeometry(w->rect());
  card_->adjustSize();
  const QSize size = card_->sizeHint().boundedTo(this->size() - QSize(32, 32));
  card_->resize(card_->width(), std::max(size.height(), card_->minimumSizeHint().height()));
  card_->move((width() - card_->width()) / 2, std::max(16, (height() - card_->height()) / 2));
}

// Runs within open(). The card is fitted again because its contents were added after the
// constructor's fit.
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
  if (QPushButton* start = filled ? filled : quiet ? quiet : first) start->setFocus(Qt::OtherFocusReason);
}

// The focus moves back after the base call has hidden the layer. A remembered widget that is now
// hidden or disabled is left alone.
void EntryDialog::done(int result) {
  QDialog::done(result);
  if (returnFocus_ && returnFocus_->isVisible() && returnFocus_->isEnabled()) {
    returnFocus_->setFocus(Qt::OtherFocusReason);
  }
}

bool EntryDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) fitToWindow();
  return QDialog::eventFilter(watched, event);
}

void EntryDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, 110));
}

// Presses on bare parts of the card travel up to this handler too, hence the geometry test.
// Accepting the event keeps it from going on to the window below.
void EntryDialog::mousePressEvent(QMouseEvent* event) {
  if (!card_->geometry().contains(event->position().toPoint()) && outside_ == Outside::closes) {
    done(QDialog::Rejected);
    settle();
  }
  event->accept();
}

void EntryDialog::keyPressEvent(QKeyEvent* event) {
  // Esc is taken before QDialog sees it, whose own handling would reject without settle() and
  // leave the dialog undeleted.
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
  QDialog::keyPressEvent(event);
}

// Tab stays among the dialog's own controls, as in a separate window.
bool EntryDialog::focusNextPrevChild(bool next) {
  QList<QWidget*> chain;
  for (QWidget* w : card_->findChildren<QWidget*>()) {
    if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) chain << w;
  }
  if (chain.isEmpty()) return false;
  const qsizetype at = chain.indexOf(QApplication::focusWidget());
  const qsizetype count = chain.size();
  // Adding count - 1 steps back without a negative remainder: with three controls, back from 0 is
  // (0 + 2) % 3 = 2, and forward from 2 is 0. If the focus is outside the chain, the first control
  // gets it.
  const qsizetype target = at < 0 ? 0 : (at + (next ? 1 : count - 1)) % count;
  chain[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

}  // namespace brumelo
