#include "features/main/presentation/placeholder_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/style_role.h"
#include "widgets/material_icons.h"

namespace brumelo {

PlaceholderPage::PlaceholderPage(QString screenName, ScreenArguments arguments, std::function<void()> onBack,
                                 QWidget* parent)
    : QWidget(parent), screenName_(std::move(screenName)), arguments_(std::move(arguments)) {
  setObjectName(screenName_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* bar = new QFrame(this);
  setStyleRole(bar, StyleRole::appBar);
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(8, 8, 16, 8);
  if (onBack) {
    auto* back = new QPushButton(bar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setIcon(MaterialIcons::instance().icon(QStringLiteral("arrow_back"), AppColors::of(this).textPrimary(), 24));
    back->setIconSize(QSize(24, 24));
    back->setFixedSize(40, 40);
    back->setToolTip(tr3(QStringLiteral("뒤로"), QStringLiteral("戻る"), QStringLiteral("Back")));
    setStyleRole(back, StyleRole::textButton);
    connect(back, &QPushButton::clicked, this, [onBack = std::move(onBack)] { onBack(); });
    barLayout->addWidget(back);
  }
  auto* title = new QLabel(screenName_, bar);
  title->setObjectName(QStringLiteral("placeholderTitle"));
  setStyleRole(title, StyleRole::appBarTitle);
  barLayout->addWidget(title, 1);
  layout->addWidget(bar);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(24, 16, 24, 16);
  body->setSpacing(6);
  for (const auto& [name, value] : arguments_) {
    auto* line = new QLabel(name + QStringLiteral(" = ") + value, this);
    line->setObjectName(QStringLiteral("placeholderArgument"));
    line->setTextFormat(Qt::PlainText);  // values can come from outside (a dropped file's path)
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(line);
  }
  body->addStretch();
  layout->addLayout(body, 1);
}

}  // namespace brumelo
