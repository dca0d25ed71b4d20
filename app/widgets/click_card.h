#pragma once
// A rounded box of child widgets that acts as one button: a click, Enter or Space runs it, it
// shows the pointer over it and the keyboard focus (the theme's focus ring), and it carries an
// accessible name for screen readers and the Tab chain. A button inside the card (a row's edit or
// delete) is a control of its own: Enter on it presses it, not the card.
//
//   auto* card = new ClickCard(tr3(this, "월 예산", "月予算", "Monthly budget"), this);
//   card->setFill(AppColors::of(this).cardBackground());
//   auto* row = new QHBoxLayout(card);   // the card's content
//   connect(card, &ClickCard::clicked, this, [this] { ... });
#include <QAbstractButton>
#include <QColor>

#include "theme/theme_metrics.h"

namespace brumelo {

class ClickCard : public QAbstractButton {
  Q_OBJECT

 public:
  explicit ClickCard(const QString& accessibleName = {}, QWidget* parent = nullptr);

  void setFill(const QColor& fill);
  QColor fill() const { return fill_; }
  void setBorder(const QColor& border, qreal width = 1);
  void setRadius(qreal radius);

  // What the card is to assistive technology besides a plain button: one of a set of page tabs
  // (the chosen one reads as selected) or one of a set of options (the chosen one reads as
  // checked). Either way the reader's action presses the card, as a click does; being chosen
  // follows the screen's state, never the reader's action alone.
  enum class Choice { none, pageTab, option };
  void setChoice(Choice choice) { choice_ = choice; }
  Choice choice() const { return choice_; }
  void setChosen(bool chosen);
  bool isChosen() const { return chosen_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QColor fill_ = Qt::transparent;
  QColor border_ = Qt::transparent;
  qreal borderWidth_ = 1;
  qreal radius_ = Metrics::radiusMedium;
  Choice choice_ = Choice::none;
  bool chosen_ = false;
};

}  // namespace brumelo
