#include "features/budget/presentation/budget_app_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/style_role.h"
#include "widgets/material_icons.h"

namespace brumelo {

QFrame* makeBudgetAppBar(QWidget* page, const QString& title, std::function<void()> onBack) {
  auto* bar = new QFrame(page);
  setStyleRole(bar, StyleRole::appBar);
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(8, 8, 16, 8);
  auto* back = new QPushButton(bar);
  back->setObjectName(QStringLiteral("backButton"));
  back->setIcon(MaterialIcons::instance().icon(QStringLiteral("arrow_back"), AppColors::of(page).textPrimary(), 24));
  back->setIconSize(QSize(24, 24));
  back->setFixedSize(40, 40);
  const QString backText = tr3(page, QStringLiteral("뒤로"), QStringLiteral("戻る"), QStringLiteral("Back"));
  back->setToolTip(backText);
  back->setAccessibleName(backText);
  setStyleRole(back, StyleRole::textButton);
  QObject::connect(back, &QPushButton::clicked, bar, [onBack = std::move(onBack)] { onBack(); });
  layout->addWidget(back);
  auto* heading = new QLabel(title, bar);
  heading->setObjectName(QStringLiteral("pageTitle"));
  setStyleRole(heading, StyleRole::appBarTitle);
  layout->addWidget(heading, 1);
  return bar;
}

}  // namespace brumelo
