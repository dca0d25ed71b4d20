#pragma once
// The frame of a tab's panels (the dashboard's, the statistics tab's): a flat rounded card with a
// faint border, a title line (an accent icon, the semi-bold title, an optional control at the right
// end) and the panel's content below it. The card paints in the theme in force; a theme change
// (another brightness or font) draws the content again through restyle().
#include <QColor>
#include <QFrame>
#include <QString>

#include "widgets/look_watch.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace brumelo {

// What sets one tab's panels apart from another's.
struct PanelCardStyle {
  int topMargin = 0;  // above the title line; the other sides have the theme's extra-large space
  int iconSize = 0;
  QColor (*border)() = nullptr;      // the border's colour in the theme in force
  QColor (*titleColor)() = nullptr;  // none: the palette's text colour
};

class PanelCard : public QFrame {
  Q_OBJECT
 public:
  PanelCard(const QString& title, const QString& icon, const PanelCardStyle& style, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QString title() const;
  // A control at the right end of the title line.
  void setTrailing(QWidget* trailing);
  // Replaces the content; the previous content is deleted.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Draws the content again in the theme in force. A move to another parent, which Qt also
  // reports as a style change, draws nothing again.
  virtual void restyle() {}

 private:
  void paintHeader();

  QString icon_;
  PanelCardStyle style_;
  QLabel* iconLabel_;
  QLabel* titleLabel_;
  QHBoxLayout* header_;
  QVBoxLayout* layout_;
  QWidget* content_ = nullptr;
  LookWatch look_;
};

}  // namespace brumelo
