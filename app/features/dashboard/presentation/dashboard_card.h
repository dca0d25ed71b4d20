#pragma once
// The frame of every dashboard panel: the tabs' panel card with 16 above the title line, a 20 px
// accent icon and the panel border, that also draws its content again when what it follows changes.
#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/providers/state_holder.h"
#include "widgets/panel_card.h"

class QLabel;
class QVBoxLayout;

namespace brumelo {

inline constexpr QRgb kDashboardTeal = 0xFF00B4B4;
inline constexpr QRgb kDashboardRed = 0xFFEF4444;
// The gap between the lines of a panel's content.
inline constexpr int kDashboardLineGap = 6;

class DashboardCard : public PanelCard {
  Q_OBJECT
 public:
  DashboardCard(const QString& title, const QString& icon, QWidget* parent = nullptr);
  ~DashboardCard() override;

 protected:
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
  std::vector<std::function<void()>> stopListening_;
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
