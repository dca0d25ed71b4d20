/*
 * Assembles one long text from bundled files and shows it in a dialog under the app's icon, name
 * and version. Two tables drive it: the components, each with a licence label and a notice file,
 * and the licences whose full text is appended. licenceDocument() joins them and needs no dialog,
 * and the constructor puts the result into a read-only view. A file that cannot be read leaves its
 * section empty and does not stop the rest.
 */
#include "features/settings/presentation/licence_dialog.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/log.h"
#include "core/log_categories.h"
#include "features/settings/presentation/settings_page.h"
#include "l10n/texts.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"

namespace brumelo {

namespace {

// The view keeps this height however long the text is; the text scrolls inside it.
constexpr int kTextHeight = 280;

// `name` becomes the section's heading and `file` is looked up under :/licences/ in the program's
// resources.
struct Licence {
  const char* name;
  const char* file;
};

constexpr Licence kGpl3{"GNU General Public License, version 3", "gpl_3.txt"};
constexpr Licence kLgpl3{"GNU Lesser General Public License, version 3", "lgpl_3.txt"};
constexpr Licence kLgpl21{"GNU Lesser General Public License, version 2.1", "lgpl_2_1.txt"};
constexpr Licence kApache2{"Apache License, version 2.0", "apache_2_0.txt"};
constexpr Licence kMpl2{"Mozilla Public License, version 2.0", "mpl_2_0.txt"};
// Every full text, in the order the page shows them.
constexpr const Licence* kFullTexts[] = {&kLgpl3, &kGpl3, &kLgpl21, &kApache2, &kMpl2};

// `licence` is only a label for the list at the top and is not matched against kFullTexts. A
// component under a further licence needs its full text added there by hand, or just its notice
// file is shown.
struct Component {
  const char* name;
  const char* licence;
  const char* notice;  // its copyright file as its distribution ships it
};

// What the program links or ships, with the licence it comes under.
constexpr Component kComponents[] = {
    {"Qt 6 (Core, Gui, Widgets, Network, Concurrent)", "LGPL-3.0", "qt_base.txt"},
    {"Qt SVG", "LGPL-3.0", "qt_svg.txt"},
    {"Qt Charts", "GPL-3.0", "qt_charts.txt"},
    {"Qt WebEngine", "LGPL-3.0", "qt_webengine.txt"},
    {"QCoro", "MIT", "qcoro.txt"},
    {"QtKeychain", "BSD-2-Clause", "qtkeychain.txt"},
    {"SQLite", "Public Domain", "sqlite.txt"},
    {"libxlsxwriter", "BSD-2-Clause", "libxlsxwriter.txt"},
    {"zlib", "Zlib", "zlib.txt"},
    {"minizip", "Zlib", "minizip.txt"},
    {"libqrencode", "LGPL-2.1", "qrencode.txt"},
    {"Material Design Icons", "Apache-2.0", "material_icons.txt"},
    {"Noto CJK", "OFL-1.1", "noto_cjk.txt"},
    {"Noto Color Emoji", "OFL-1.1", "noto_color_emoji.txt"},
};

// A failed read is logged and gives an empty string, so the caller still writes the heading, with
// nothing below it.
QString bundledText(const char* file) {
  QFile text(QStringLiteral(":/licences/") + QString::fromLatin1(file));
  if (!text.open(QIODevice::ReadOnly)) {
    logWarning(lcDesktop(), QStringLiteral("The bundled licence text %1 cannot be read").arg(text.fileName()));
    return {};
  }
  return QString::fromUtf8(text.readAll());
}

// The underline has one sign per UTF-16 unit of the title: "QCoro" is followed by a line of five
// "=" and then a blank line.
QString heading(const QString& title) {
  return title + QLatin1Char('\n') + QString(title.size(), QLatin1Char('=')) + QStringLiteral("\n\n");
}

}  // namespace

// Goes over the components twice, first for the short list and then for their notices, and adds
// the full licences at the end.
QString LicenceDialog::licenceDocument() {
  QString document;
  for (const Component& component : kComponents) {
    document += QString::fromUtf8(component.name) + QStringLiteral(" — ") + QString::fromUtf8(component.licence) +
                QLatin1Char('\n');
  }
  document += QLatin1Char('\n');
  for (const Component& component : kComponents) {
    // Trimming drops whatever blank lines a file ends with, so the three line breaks leave exactly
    // two empty lines before the next heading. The final trimmed() removes those after the last
    // section.
    document += heading(QString::fromUtf8(component.name)) + bundledText(component.notice).trimmed() +
                QStringLiteral("\n\n\n");
  }
  for (const Licence* licence : kFullTexts) {
    document += heading(QString::fromUtf8(licence->name)) + bundledText(licence->file).trimmed() +
                QStringLiteral("\n\n\n");
  }
  return document.trimmed();
}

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

  // Read-only, with a caret the arrows, Page Up/Down, Home and End move, so the keys scroll it.
  text_ = new QPlainTextEdit(card());
  text_->setObjectName(QStringLiteral("licenceText"));
  text_->setAccessibleName(tr3(context, "라이선스 전문", "ライセンス全文", "Full licence texts"));
  text_->setReadOnly(true);
  // Has to follow setReadOnly(), which replaces the interaction flags with its own choice; in the
  // opposite order keyboard selection, and the caret with it, would be lost.
  text_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  text_->setFocusPolicy(Qt::StrongFocus);
  // Tab moves the focus on from the view, so keyboard users can reach the button below.
  text_->setTabChangesFocus(true);
  text_->setFont(AppTheme::font(Metrics::textSmall));
  text_->setFixedHeight(kTextHeight);
  // The files are read again for each dialog, before the constructor returns.
  text_->setPlainText(licenceDocument());
  body()->addWidget(text_);
  addButton(tr3(context, "닫기", "閉じる", "Close"), Button::text)->setDefault(true);
}

}  // namespace brumelo

#include "moc_licence_dialog.cpp"
