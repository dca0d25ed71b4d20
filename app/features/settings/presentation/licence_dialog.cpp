#include "features/settings/presentation/licence_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/settings/presentation/settings_page.h"
#include "l10n/texts.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/scroll_page.h"

namespace brumelo {

namespace {

constexpr int kListHeight = 240;

struct Component {
  const char* name;
  const char* licence;
};

// What the program links or ships, with the licence it comes under.
constexpr Component kComponents[] = {
    {"Qt 6 (Core, Gui, Widgets, Network, Svg, Concurrent)", "LGPL-3.0"},
    {"Qt Charts", "GPL-3.0"},
    {"QCoro", "MIT"},
    {"QtKeychain", "BSD-3-Clause"},
    {"SQLite", "Public Domain"},
    {"libxlsxwriter", "BSD-2-Clause"},
    {"zlib, minizip", "Zlib"},
    {"libqrencode", "LGPL-2.1"},
    {"Material Design Icons", "Apache-2.0"},
    {"Noto CJK, Noto Color Emoji", "OFL-1.1"},
};

}  // namespace

LicenceDialog::LicenceDialog(QWidget* context, const QString& appName, const QString& version, const QPixmap& icon)
    : EntryDialog(context, Outside::closes) {
  setObjectName(QStringLiteral("licenceDialog"));
  setTitle(tr3(context, "오픈소스 라이선스", "オープンソースライセンス", "Open Source Licenses"));
  auto* iconLabel = new QLabel(card());
  iconLabel->setPixmap(icon);
  iconLabel->setContentsMargins(Metrics::spaceL, Metrics::spaceL, Metrics::spaceL, Metrics::spaceL);
  iconLabel->setAlignment(Qt::AlignCenter);
  body()->addWidget(iconLabel);
  QLabel* name = plainText(appName, card());
  name->setObjectName(QStringLiteral("licenceAppName"));
  name->setFont(AppTheme::font(Metrics::textTitle, QFont::Bold));
  name->setAlignment(Qt::AlignCenter);
  body()->addWidget(name);
  QLabel* versionLabel = plainText(version, card());
  versionLabel->setObjectName(QStringLiteral("licenceVersion"));
  setStyleRole(versionLabel, StyleRole::captionText);
  versionLabel->setAlignment(Qt::AlignCenter);
  body()->addWidget(versionLabel);

  QScrollArea* scroll = makeScrollPage(card());
  scroll->setFixedHeight(kListHeight);
  auto* list = new QWidget(scroll);
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, Metrics::spaceS, 0, Metrics::spaceS);
  rows->setSpacing(Metrics::spaceS);
  for (const Component& component : kComponents) {
    auto* row = new QHBoxLayout;
    QLabel* componentName = plainText(QString::fromUtf8(component.name), list);
    componentName->setWordWrap(true);
    row->addWidget(componentName, 1);
    QLabel* licence = plainText(QString::fromUtf8(component.licence), list);
    setStyleRole(licence, StyleRole::captionText);
    row->addWidget(licence, 0, Qt::AlignTop);
    rows->addLayout(row);
  }
  scroll->setWidget(list);
  body()->addWidget(scroll);
  addButton(tr3(context, "닫기", "閉じる", "Close"), Button::text)->setDefault(true);
}

}  // namespace brumelo

#include "moc_licence_dialog.cpp"
