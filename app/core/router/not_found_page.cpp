#include "core/router/not_found_page.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace brumelo {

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
  auto* home = new QPushButton(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("홈으로"), this);
  home->setObjectName(QStringLiteral("notFoundHomeButton"));
  connect(home, &QPushButton::clicked, this, [goHome = std::move(goHome)] { goHome(); });
  layout->addWidget(home, 0, Qt::AlignHCenter);
  layout->addStretch();
}

QString NotFoundPage::message(const QString& languageCode, const QString& location) {
  if (languageCode == QLatin1String("ko")) return QStringLiteral("페이지를 찾을 수 없습니다: ") + location;
  if (languageCode == QLatin1String("ja")) return QStringLiteral("ページが見つかりません: ") + location;
  return QStringLiteral("Page not found: ") + location;
}

}  // namespace brumelo
