#pragma once
// The frame of every dashboard panel: a flat rounded card with a faint border, a header of an icon
// in the accent teal and a semi-bold title, and the panel's content below, left-aligned. The card
// paints itself in the colours of the theme in force, so a theme change needs only a repaint.
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace brumelo {

inline constexpr QRgb kDashboardTeal = 0xFF00B4B4;
inline constexpr QRgb kDashboardRed = 0xFFEF4444;

class DashboardCard : public QFrame {
  Q_OBJECT
 public:
  DashboardCard(const QString& title, const QString& icon, QWidget* parent = nullptr);

  QString title() const { return title_; }
  // Replaces the content; the previous content is deleted.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Draws the content again in the theme in force. Called when the theme's colours or fonts
  // changed since the card was last drawn; a move to another parent (which Qt also reports as a
  // style change) draws nothing again.
  virtual void restyle() {}

 private:
  void paintHeader();

  QString title_;
  QString icon_;
  QLabel* iconLabel_;
  QLabel* titleLabel_;
  QVBoxLayout* layout_;
  QWidget* content_ = nullptr;
  QString drawnLook_;  // the theme's brightness and font families the card was drawn in
};

// A plain-text label of the given size, weight and colour (an invalid colour: the primary text).
QLabel* makeDashboardLabel(const QString& text, int pixelSize, QFont::Weight weight = QFont::Normal,
                           const QColor& color = {}, QWidget* parent = nullptr);
void setDashboardLabelColor(QLabel* label, const QColor& color);
// A panel's loading view: a spinner centred in a band of the given height.
QWidget* makeDashboardSpinner(int diameter, int verticalMargin, QWidget* parent);

}  // namespace brumelo
