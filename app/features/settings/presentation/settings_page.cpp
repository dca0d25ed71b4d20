/*
 * Gives the settings pages a common frame by passing fixed measures to shared page helpers, and
 * adds two small widget builders. The scroll area from addSettingsFrame() is what settingsColumn()
 * fills, so the frame comes first.
 */
#include "features/settings/presentation/settings_page.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/back_bar_page.h"
#include "widgets/scroll_page.h"

namespace brumelo {

namespace {

constexpr int kMaxContentWidth = 700;

}  // namespace

QScrollArea* addSettingsFrame(QWidget* screen, const QString& title, std::function<void()> onBack) {
  return addBackBarPage(screen, title, std::move(onBack));
}

QVBoxLayout* settingsColumn(QScrollArea* scroll) {
  QVBoxLayout* column = addCentredColumn(
      scroll, kMaxContentWidth, QMargins(Metrics::spaceXxl, Metrics::spaceL, Metrics::spaceXxl, Metrics::spaceXxl));
  column->setSpacing(Metrics::spaceM);
  column->setAlignment(Qt::AlignTop);
  return column;
}

// `box` is an output: its old value is overwritten. The caller still has to add the new frame to a
// layout.
QVBoxLayout* settingsSection(QFrame*& box, QWidget* parent) {
  box = new QFrame(parent);
  setStyleRole(box, StyleRole::summaryBox);
  auto* rows = new QVBoxLayout(box);
  rows->setContentsMargins(0, Metrics::spaceXs, 0, Metrics::spaceXs);
  rows->setSpacing(0);
  return rows;
}

QLabel* plainText(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // By default a label guesses the format, and a text such as "<b>x</b>" would lose its tags.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace brumelo
