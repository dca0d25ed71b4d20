#pragma once
// The page shown for a location that matches no route: the message with the location, centred,
// and a button "홈으로" that leads back home.
#include <QWidget>
#include <functional>

namespace brumelo {

class NotFoundPage : public QWidget {
  Q_OBJECT
 public:
  // `languageCode` is "ko", "ja" or anything else for English.
  NotFoundPage(const QString& location, const QString& languageCode, std::function<void()> goHome,
               QWidget* parent = nullptr);

  static QString message(const QString& languageCode, const QString& location);
};

}  // namespace brumelo
