#pragma once
// The frame of every statistics panel: a flat card with radius 12 and a faint border, a title line
// (an accent icon, the semi-bold title, an optional control at the right end) and 16 below it the
// panel's content. The card paints in the theme in force; a theme change redraws the content
// through restyle().
#include <QFrame>
#include <QString>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace brumelo {

class StatsCard : public QFrame {
  Q_OBJECT
 public:
  StatsCard(const QString& title, const QString& icon, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QString title() const;
  // A control at the right end of the title line.
  void setTrailing(QWidget* trailing);
  // Replaces the content; the previous content is deleted.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }

  // A centred line in the secondary colour (a panel's "no data" or failure), `height` high at least.
  QWidget* makeMessage(const QString& text, int height = 0);
  // A centred spinner in a band `height` high.
  QWidget* makeLoading(int height);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Draws the content again in the theme in force.
  virtual void restyle() {}

 private:
  void paintIcon();

  QString icon_;
  QLabel* iconLabel_;
  QLabel* titleLabel_;
  QHBoxLayout* header_;
  QVBoxLayout* layout_;
  QWidget* content_ = nullptr;
  bool drawnDark_ = false;
};

}  // namespace brumelo
