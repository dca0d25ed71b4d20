#pragma once
// The frame of every dashboard panel: a flat rounded card with a faint border, a header of an icon
// in the accent teal and a semi-bold title, and the panel's content below, left-aligned. The card
// paints itself in the colours of the theme in force, so a theme change needs only a repaint.
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/providers/state_holder.h"

class QLabel;
class QVBoxLayout;

namespace brumelo {

inline constexpr QRgb kDashboardTeal = 0xFF00B4B4;
inline constexpr QRgb kDashboardRed = 0xFFEF4444;
// The gap between the lines of a panel's content.
inline constexpr int kDashboardLineGap = 6;

class DashboardCard : public QFrame {
  Q_OBJECT
 public:
  DashboardCard(const QString& title, const QString& icon, QWidget* parent = nullptr);
  ~DashboardCard() override;

  QString title() const { return title_; }
  // Replaces the content; the previous content is deleted.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Draws the content again in the theme in force: when the theme's colours or fonts changed since
  // the card was last drawn (a move to another parent, which Qt also reports as a style change,
  // draws nothing again), or when what the card follows changed.
  virtual void restyle() {}
  // Draws the content again whenever `holder` changes, for as long as the card lives; `owner`
  // keeps the holder alive that long. `beforeRedraw` runs first, to drop what the card keeps of the
  // holder's previous state.
  template <class S>
  void redrawOn(const std::shared_ptr<void>& owner, StateHolder<S>& holder, std::function<void()> beforeRedraw = {}) {
    const int id = holder.addListener([this, beforeRedraw = std::move(beforeRedraw)](const S&, const S&) {
      if (beforeRedraw) beforeRedraw();
      restyle();
    });
    stopListening_.push_back([owner, &holder, id] { holder.removeListener(id); });
  }

 private:
  void paintHeader();

  QString title_;
  QString icon_;
  QLabel* iconLabel_;
  QLabel* titleLabel_;
  QVBoxLayout* layout_;
  QWidget* content_ = nullptr;
  std::vector<std::function<void()>> stopListening_;
  QString drawnLook_;  // the theme's brightness and font families the card was drawn in
};

// The colour a dashboard text is shown in: the text colour, the secondary text colour, or one of
// its own (teal or red figures).
struct DashboardTextColor {
  enum class Kind { primary, secondary, custom } kind = Kind::primary;
  QColor color;

  static DashboardTextColor secondary() { return {Kind::secondary, {}}; }
  static DashboardTextColor custom(const QColor& color) { return {Kind::custom, color}; }
};

// A plain-text label of the given size, weight and colour.
QLabel* makeDashboardLabel(const QString& text, int pixelSize, QFont::Weight weight = QFont::Normal,
                           DashboardTextColor color = {}, QWidget* parent = nullptr);
// A panel's loading view: a spinner centred in a band of the given height.
QWidget* makeDashboardSpinner(int diameter, int verticalMargin, QWidget* parent);

// A round dot in one colour (a legend entry's, a chip's).
class ColorDot : public QWidget {
  Q_OBJECT
 public:
  ColorDot(const QColor& color, int diameter, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
};

}  // namespace brumelo
