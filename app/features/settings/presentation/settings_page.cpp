#include "features/settings/presentation/settings_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/app_bar.h"
#include "widgets/scroll_page.h"

namespace brumelo {

namespace {

constexpr int kMaxContentWidth = 700;

}  // namespace

QScrollArea* addSettingsFrame(QWidget* screen, const QString& title, std::function<void()> onBack) {
  auto* outer = new QVBoxLayout(screen);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* bar = new AppBar(screen, title, AppBar::Leading::back, std::move(onBack));
  if (QPushButton* back = bar->leadingButton()) back->setShortcut(QKeySequence(Qt::Key_Escape));
  outer->addWidget(bar);
  QScrollArea* scroll = makeScrollPage(screen);
  outer->addWidget(scroll, 1);
  return scroll;
}

QVBoxLayout* settingsColumn(QScrollArea* scroll) {
  auto* page = new QWidget(scroll);
  auto* centring = new QHBoxLayout(page);
  centring->setContentsMargins(Metrics::spaceXxl, Metrics::spaceL, Metrics::spaceXxl, Metrics::spaceXxl);
  auto* content = new QWidget(page);
  content->setMaximumWidth(kMaxContentWidth);
  centring->addStretch();
  centring->addWidget(content, 100);
  centring->addStretch();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Metrics::spaceM);
  column->setAlignment(Qt::AlignTop);
  scroll->setWidget(page);
  return column;
}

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
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace brumelo
