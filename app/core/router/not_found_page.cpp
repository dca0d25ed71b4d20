/*
 * Builds the whole page in its constructor: a message label and a button between two stretches,
 * which keep the pair in the middle at any height. The text is picked once from the language code,
 * and the button runs the callback handed in. The icon is painted once from an inline SVG in the
 * button's text colour, so a later change of palette does not reach it.
 */
#include "core/router/not_found_page.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace brumelo {
namespace {

// The home glyph (a house) drawn in the button's text colour.
QIcon homeIcon(const QColor& color) {
  // `name()` gives "#rrggbb", which drops any transparency of the colour: the glyph itself is
  // drawn opaque.
  const QByteArray svg = QByteArrayLiteral(
                             "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
                             "<path fill='") +
                         color.name().toLatin1() +
                         QByteArrayLiteral("' d='M10 20v-6h4v6h5v-8h3L12 3 2 12h3v8z'/></svg>");
  QSvgRenderer renderer(svg);
  QPixmap pixmap(48, 48);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return QIcon(pixmap);
}

}  // namespace

NotFoundPage::NotFoundPage(const QString& location, const QString& languageCode, std::function<void()> goHome,
                           QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("notFoundPage"));
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  auto* text = new QLabel(message(languageCode, location), this);
  text->setObjectName(QStringLiteral("notFoundMessage"));
  text->setTextFormat(Qt::PlainText);  // the location comes from outside
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  layout->addWidget(text);
  layout->addSpacing(16);
  auto* home = new QPushButton(QStringLiteral("홈으로"), this);
  home->ensurePolished();  // the application's style sheet sets the label's colour
  home->setIcon(homeIcon(home->palette().color(QPalette::ButtonText)));
  home->setObjectName(QStringLiteral("notFoundHomeButton"));
  // The click calls `goHome` unchecked, so it must hold a callable.
  connect(home, &QPushButton::clicked, this, [goHome = std::move(goHome)] { goHome(); });
  layout->addWidget(home, 0, Qt::AlignHCenter);
  layout->addStretch();
}

// The code is compared whole: "ko" gives Korean, while "ko-KR" falls through to English.
QString NotFoundPage::message(const QString& languageCode, const QString& location) {
  if (languageCode == QLatin1String("ko")) return QStringLiteral("페이지를 찾을 수 없습니다: ") + location;
  if (languageCode == QLatin1String("ja")) return QStringLiteral("ページが見つかりません: ") + location;
  return QStringLiteral("Page not found: ") + location;
}

}  // namespace brumelo

#include "moc_not_found_page.cpp"
