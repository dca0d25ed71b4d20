/*
 * Builds the page once in the constructor with "-" in the version and build rows, then starts an
 * asynchronous read that fills them in. The result is kept in info_, from which shownVersion() and
 * shownBuild() answer, so the rows and the licence dialog agree on the version. Clicks on the two
 * link rows lead to openPrivacyPolicy() and openLicences(). A failed read or an address that
 * cannot be opened is logged and leaves the page usable.
 */
#include "features/settings/presentation/desktop_app_info_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/async.h"
#include "core/dialog_wait.h"
#include "core/error.h"
#include "core/log_categories.h"
#include "core/platform/platform_interfaces.h"
#include "features/settings/presentation/licence_dialog.h"
#include "features/settings/presentation/settings_page.h"
#include "l10n/texts.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/click_card.h"
#include "widgets/material_icons.h"

namespace brumelo {

namespace {

constexpr int kAppIconSide = 80;
constexpr int kIconCorner = 18;
constexpr int kLicenceIconSide = 64;
constexpr int kLicenceIconCorner = 14;
constexpr auto kReleaseLine = "© 2026 Brumelo";
const QString kUnknown = QStringLiteral("-");

// A label at the left in a muted colour and its value at the right in medium weight.
QLabel* addAppInfoRow(QVBoxLayout* rows, const QString& label, QWidget* parent) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceL, Metrics::spaceM);
  QLabel* name = plainText(label, parent);
  setStyleRole(name, StyleRole::secondaryText);
  row->addWidget(name);
  row->addStretch(1);
  // The value starts as "-" and is returned, so that the caller can fill it in once the
  // information arrives.
  QLabel* value = plainText(kUnknown, parent);
  value->setFont(AppTheme::font(Metrics::textBody, QFont::Medium));
  value->setAccessibleName(label);
  row->addWidget(value);
  rows->addLayout(row);
  return value;
}

// A row that is one button: the icon in the primary colour, the label and a chevron.
ClickCard* addLinkRow(QVBoxLayout* rows, const QString& icon, const QString& label, QWidget* parent) {
  auto* card = new ClickCard(label, parent);
  card->setToolTip(label);
  card->setRadius(Metrics::radiusMedium);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceL, Metrics::spaceM);
  row->setSpacing(Metrics::spaceM);
  auto* glyph = new QLabel(card);
  // Both icons are rendered to pixmaps here in the palette's colours of the moment; a later
  // palette change does not recolour them.
  glyph->setPixmap(
      MaterialIcons::instance().pixmap(icon, parent->palette().color(QPalette::Highlight), Metrics::iconSmall));
  row->addWidget(glyph);
  // The stretch lets the label take the spare width, which keeps the chevron at the right edge.
  row->addWidget(plainText(label, card), 1);
  auto* chevron = new QLabel(card);
  chevron->setPixmap(MaterialIcons::instance().pixmap(
      QStringLiteral("chevron_right"), parent->palette().color(QPalette::PlaceholderText), Metrics::iconSmall));
  row->addWidget(chevron);
  rows->addWidget(card);
  return card;
}

}  // namespace

DesktopAppInfoScreen::DesktopAppInfoScreen(AppInfoDependencies dependencies, std::function<void()> onBack,
                                           QWidget* parent)
    : QWidget(parent), dependencies_(std::move(dependencies)) {
  setObjectName(QStringLiteral("DesktopAppInfoScreen"));
  QVBoxLayout* column =
      settingsColumn(addSettingsFrame(this, tr3(this, "앱 정보", "アプリ情報", "App Info"), std::move(onBack)));
  // The column lies inside the settings frame, so the labels and sections below take its widget as
  // their parent, not the screen.
  QWidget* content = column->parentWidget();
  column->setSpacing(Metrics::spaceL);

  auto* icon = new QLabel(content);
  icon->setObjectName(QStringLiteral("appIcon"));
  // The icon function is optional; without it the label stays empty. The pixel ratio is passed
  // along so that the icon can be sharp on a scaled display, and it is read once, when the page is
  // built.
  if (dependencies_.appIcon) icon->setPixmap(dependencies_.appIcon(kAppIconSide, kIconCorner, devicePixelRatioF()));
  icon->setAlignment(Qt::AlignCenter);
  column->addWidget(icon);
  QLabel* name = plainText(tr3(this, "브루멜로", "ブルメロ", "Brumelo"), content);
  name->setFont(AppTheme::font(Metrics::textHeadline, QFont::Bold));
  name->setAlignment(Qt::AlignCenter);
  column->addWidget(name);
  QLabel* line = plainText(tr3(this, "사진으로 입력하면 하루 예산을 알려주는\n쉽고 똑똑한 가계부",
                               "写真で入力すれば1日の予算がわかる\n簡単でスマートな家計簿",
                               "A smart, easy expense tracker that shows\nyour daily budget from photo inputs"),
                           content);
  setStyleRole(line, StyleRole::secondaryText);
  line->setAlignment(Qt::AlignCenter);
  column->addWidget(line);

  QFrame* versions = nullptr;
  // This call sets the section's frame through its first argument, so it has to run before the
  // frame is used as a parent or added to the column.
  QVBoxLayout* versionRows = settingsSection(versions, content);
  version_ = addAppInfoRow(versionRows, tr3(this, "버전", "バージョン", "Version"), versions);
  version_->setObjectName(QStringLiteral("versionValue"));
  versionRows->addWidget(makeDivider(versions));
  build_ = addAppInfoRow(versionRows, tr3(this, "빌드", "ビルド", "Build"), versions);
  build_->setObjectName(QStringLiteral("buildValue"));
  column->addWidget(versions);

  QFrame* links = nullptr;
  QVBoxLayout* linkRows = settingsSection(links, content);
  ClickCard* privacy = addLinkRow(linkRows, QStringLiteral("security"),
                                  tr3(this, "개인정보처리방침", "プライバシーポリシー", "Privacy Policy"), links);
  privacy->setObjectName(QStringLiteral("privacyRow"));
  connect(privacy, &ClickCard::clicked, this, &DesktopAppInfoScreen::openPrivacyPolicy);
  linkRows->addWidget(makeDivider(links));
  ClickCard* licences =
      addLinkRow(linkRows, QStringLiteral("description"),
                 tr3(this, "오픈소스 라이선스", "オープンソースライセンス", "Open Source Licenses"), links);
  licences->setObjectName(QStringLiteral("licencesRow"));
  connect(licences, &ClickCard::clicked, this, &DesktopAppInfoScreen::openLicences);
  column->addWidget(links);

  // The line holds a © in UTF-8 bytes, hence the explicit conversion.
  QLabel* release = plainText(QString::fromUtf8(kReleaseLine), content);
  setStyleRole(release, StyleRole::captionText);
  release->setAlignment(Qt::AlignCenter);
  column->addWidget(release);

  // This stays last: a query that answers without waiting, as builtPackageInfoQuery() does, lets
  // the load finish inside this call, and it writes to version_ and build_, which must exist by
  // then.
  runGuarded(loadPackageInfo());
}

DesktopAppInfoScreen::~DesktopAppInfoScreen() = default;

QString DesktopAppInfoScreen::shownVersion() const { return info_ ? info_->version : kUnknown; }

QString DesktopAppInfoScreen::shownBuild() const { return info_ ? info_->buildNumber : kUnknown; }

QCoro::Task<> DesktopAppInfoScreen::loadPackageInfo() {
  // Without a query the rows simply keep their "-".
  if (!dependencies_.packageInfo) co_return;
  // The page may be closed and destroyed while the query is awaited. The guarded pointer turns
  // null then, and the check after the wait returns before a member is touched. The handler below
  // uses no members either, so a late failure can still be logged.
  QPointer<DesktopAppInfoScreen> self(this);
  try {
    const PackageInfo info = co_await dependencies_.packageInfo();
    if (!self) co_return;
    // Stored before the texts are set, because shownVersion() and shownBuild() read it.
    info_ = info;
    version_->setText(shownVersion());
    build_->setText(shownBuild());
  } catch (...) {
    // The rows keep "-".
    qCWarning(lcDesktop) << "App info: the package information could not be read:"
                         << errorText(std::current_exception());
  }
}

void DesktopAppInfoScreen::openPrivacyPolicy() {
  const QUrl& address = dependencies_.privacyPolicy;
  // An empty address, one with another scheme such as file, or a missing launcher ends here with a
  // warning and no browser. The address test runs at each click, since the build setting is taken
  // over unchecked.
  if (!isWebAddress(address) || !dependencies_.urlLauncher) {
    // toDisplayString() leaves a password out, so none reaches the log.
    qCWarning(lcDesktop) << "App info: the privacy policy's address cannot be opened:" << address.toDisplayString();
    return;
  }
  if (!dependencies_.urlLauncher->openUrl(address)) {
    qCWarning(lcDesktop) << "App info: the browser did not open" << address.toDisplayString();
  }
}

void DesktopAppInfoScreen::openLicences() {
  // Asks for the icon again at 64 points instead of scaling down the 80-point one; without an icon
  // function the dialog gets a null pixmap.
  const QPixmap icon = dependencies_.appIcon
                           ? dependencies_.appIcon(kLicenceIconSide, kLicenceIconCorner, devicePixelRatioF())
                           : QPixmap();
  // The version is taken at the moment of the click, so a dialog opened before the read has
  // finished gets "-".
  auto* dialog = new LicenceDialog(this, tr3(this, "브루멜로", "ブルメロ", "Brumelo"), shownVersion(), icon);
  // open() shows the dialog modally but returns at once, so the dialog is created on the heap and
  // outlives this function.
  dialog->open();
}

}  // namespace brumelo

#include "moc_desktop_app_info_screen.cpp"
