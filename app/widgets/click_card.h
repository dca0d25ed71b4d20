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
};

}  // namespace brumelo
