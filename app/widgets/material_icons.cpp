/*
 * Loads an icon font and its table of names and codepoints once, then draws icons as text in that
 * font. An icon is made of pixmaps and a pixmap is filled by paint(), which callers can also use
 * directly, so the choice between glyph and letter is made in one place. The family name and the
 * table are set in the constructor and only read afterwards.
 */
#include "widgets/material_icons.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>

#include "core/log.h"
#include "core/log_categories.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {

constexpr auto kFontFile = "MaterialIcons-Regular.ttf";
constexpr auto kCodepointsFile = "MaterialIcons-Regular.codepoints";
constexpr auto kSystemFont = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
constexpr auto kSystemCodepoints = "/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss";

QHash<QString, char32_t> readCodepoints(const QString& path) {
  QHash<QString, char32_t> map;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return map;
  // Group 1 is the name and group 2 the hex digits: both `home e88a` and `"home": e88a,` give
  // "home" and 0xe88a. Lines of another shape are skipped.
  static const QRegularExpression line(QStringLiteral("^\\s*\"?([a-z0-9_]+)\"?\\s*:?\\s+([0-9a-fA-F]{4,6})\\b"));
  while (!file.atEnd()) {
    const QString text = QString::fromUtf8(file.readLine());
    const QRegularExpressionMatch m = line.match(text);
    if (m.hasMatch()) map.insert(m.captured(1), static_cast<char32_t>(m.captured(2).toUInt(nullptr, 16)));
  }
  return map;
}

}  // namespace

MaterialIcons& MaterialIcons::instance() {
  static MaterialIcons icons = [] {
    const QString bundled = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/");
    // The font file alone decides which pair is used: a bundled font whose list can't be read
    // gives letters, not the system's list.
    if (QFileInfo::exists(bundled + QLatin1String(kFontFile))) {
      return MaterialIcons(bundled + QLatin1String(kFontFile), bundled + QLatin1String(kCodepointsFile));
    }
    return MaterialIcons(QString::fromLatin1(kSystemFont), QString::fromLatin1(kSystemCodepoints));
  }();
  return icons;
}

MaterialIcons::MaterialIcons(const QString& fontPath, const QString& codepointsPath) {
  const int id = QFontDatabase::addApplicationFont(fontPath);
  // A failed load returns -1; family_ then stays empty and isAvailable() is false even if the list
  // is read.
  const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
  if (!families.isEmpty()) family_ = families.first();
  codepoints_ = readCodepoints(codepointsPath);
  if (!isAvailable())
    logLine(lcIcons(), QStringLiteral("[Icons] Material icon font not found; icons drawn as letters"));
}

std::optional<char32_t> MaterialIcons::codepoint(const QString& name) const {
  const auto it = codepoints_.constFind(name);
  if (it == codepoints_.constEnd()) return std::nullopt;
  return *it;
}

QFont MaterialIcons::font(qreal pixelSize) const {
  QFont f(family_);
  // Qt wants a pixel size above zero, so 0.3, which rounds to 0, becomes 1.
  f.setPixelSize(qMax(1, qRound(pixelSize)));
  // Keeps Qt from taking a glyph this font lacks from another font.
  f.setStyleStrategy(QFont::NoFontMerging);
  return f;
}

void MaterialIcons::paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color,
                          qreal pixelSize) const {
  painter.save();
  painter.setPen(color);
  // A name missing from the list gets its letter too, even with the font loaded.
  const auto glyph = isAvailable() ? codepoint(name) : std::nullopt;
  if (glyph) {
    painter.setFont(font(pixelSize));
    // The list may hold codepoints of more than four hex digits, which don't fit one QChar, hence
    // UCS-4.
    const char32_t ucs4[] = {*glyph};
    painter.drawText(rect, Qt::AlignCenter, QString::fromUcs4(ucs4, 1));
  } else {
    painter.setFont(AppTheme::font(qMax(1, qRound(pixelSize * 0.8)), QFont::DemiBold));
    painter.drawText(rect, Qt::AlignCenter, name.left(1).toUpper());
  }
  painter.restore();
}

QPixmap MaterialIcons::pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio) const {
  // Size 24 at ratio 2 allocates 48 by 48 pixels, while painting below still works in 24 by 24
  // coordinates.
  QPixmap pixmap(QSize(size, size) * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  // A new pixmap's pixels are uninitialised, so they are cleared before drawing.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::TextAntialiasing);
  paint(painter, QRectF(0, 0, size, size), name, color, size);
  return pixmap;
}

QIcon MaterialIcons::icon(const QString& name, const QColor& color, int size) const {
  QIcon icon;
  const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
  icon.addPixmap(pixmap(name, color, size, ratio));
  // On a scaled display the icon also carries a pixmap at ratio 1, for screens without scaling.
  if (ratio != 1.0) icon.addPixmap(pixmap(name, color, size, 1.0));
  return icon;
}

}  // namespace brumelo
