#pragma once
// A message bar that stays: it sits in its parent's layout (the page moves down for it, nothing is
// covered) for as long as what it says holds, and neither times out nor gives way to the passing
// messages of MessageBar. Its text wraps and the bar grows to fit it.
//
//   layout->addWidget(new StandingMessageBar(readOnlyLedgerNotice(this), MessageBar::Kind::failure, this));
#include <QFrame>

#include "widgets/message_bar.h"

class QLabel;

namespace brumelo {

class StandingMessageBar : public QFrame {
  Q_OBJECT

 public:
  StandingMessageBar(const QString& text, MessageBar::Kind kind, QWidget* parent = nullptr);

  QString text() const;

 private:
  QLabel* label_ = nullptr;
};

}  // namespace brumelo
