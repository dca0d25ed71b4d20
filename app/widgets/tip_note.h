#pragma once
// A line of news beside a screen's figures: an icon and a sentence on the theme's tip colours,
// wrapped to the width it is given and named by its sentence. The sentence is asked for at each
// refresh (the first one shows it: a derived note's members are not built while this is) and again
// when the language changes.
//
//   note_ = new TipNote(QStringLiteral("schedule"), [this] { return sentence(this); }, this);
//   note_->refresh();
//   note_->setVisible(waiting);
#include <QFrame>
#include <functional>

#include "widgets/look_watch.h"

class QLabel;

namespace brumelo {

class TipNote : public QFrame {
  Q_OBJECT

 public:
  TipNote(const QString& icon, std::function<QString()> sentence, QWidget* parent = nullptr);

  QString text() const;
  // Shows the sentence anew, after what it says has changed.
  void refresh();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void paint();

  QString icon_;
  std::function<QString()> sentence_;
  QLabel* iconLabel_;
  QLabel* text_;
  LookWatch look_;
};

}  // namespace brumelo
