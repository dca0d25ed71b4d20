/*
 * Builds a plain page in its constructor: an app bar titled with the screen name above one label
 * per argument. Nothing updates the labels afterwards.
 */
#include "features/main/presentation/placeholder_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/app_bar.h"

namespace brumelo {

PlaceholderPage::PlaceholderPage(QString screenName, ScreenArguments arguments, std::function<void()> onBack,
                                 QWidget* parent)
    : QWidget(parent), screenName_(std::move(screenName)), arguments_(std::move(arguments)) {
  // The parameter has been moved from by now, so the member is read here and below.
  setObjectName(screenName_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* bar = new AppBar(this, screenName_, AppBar::Leading::back, std::move(onBack));
  bar->titleLabel()->setObjectName(QStringLiteral("placeholderTitle"));
  layout->addWidget(bar);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(Metrics::spaceXxl, Metrics::spaceL, Metrics::spaceXxl, Metrics::spaceL);
  body->setSpacing(Metrics::spaceS);
  // Follows the list's order, and a repeated name gets a line of its own. With no arguments the
  // body is left blank.
  for (const auto& [name, value] : arguments_) {
    auto* line = new QLabel(name + QStringLiteral(" = ") + value, this);
    line->setObjectName(QStringLiteral("placeholderArgument"));
    line->setTextFormat(Qt::PlainText);  // values can come from outside (a dropped file's path)
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(line);
  }
  // Takes the spare height, so the lines stay together at the top.
  body->addStretch();
  layout->addLayout(body, 1);
}

}  // namespace brumelo

#include "moc_placeholder_page.cpp"
