/*
 * Builds two small widgets that pages place in their own layouts; the parent passed in owns them.
 * Neither shows any text, so each is given an accessible name.
 */
#include "widgets/page_chrome.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "core/router/focus_return.h"
#include "l10n/texts.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"
#include "widgets/plain_tool_tip.h"
#include "widgets/progress_spinner.h"

namespace brumelo {

QPushButton* makeIconButton(const QString& icon, const QColor& color, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(parent);
  // The colour is drawn into the icon's pixmaps, so another colour needs a new icon.
  button->setIcon(MaterialIcons::instance().icon(icon, color, Metrics::icon));
  button->setIconSize(QSize(Metrics::icon, Metrics::icon));
  button->setFixedSize(Metrics::iconButton, Metrics::iconButton);
  // The name is set before the tooltip because setPlainToolTip compares the two and leaves the
  // description empty when the name already contains the text.
  button->setAccessibleName(name);
  setPlainToolTip(button, name);  // read once, as the name
  setStyleRole(button, StyleRole::textButton);
  return button;
}

QWidget* makeBusyView(QWidget* parent) {
  auto* view = new QWidget(parent);
  // A control hidden while its page reads again keeps the focus here meanwhile (FocusKeeper).
  view->setAccessibleName(tr3(view, "불러오는 중", "読み込み中", "Loading"));
  markAsLoadingView(view);
  auto* layout = new QVBoxLayout(view);
  layout->addWidget(new ProgressSpinner(36, 4, view), 0, Qt::AlignCenter);
  return view;
}

}  // namespace brumelo
