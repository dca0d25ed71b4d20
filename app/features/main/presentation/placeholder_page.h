#pragma once
// A stand-in for a screen that is not built yet: a bar with a back button and the screen's class
// name as its title, and the arguments the screen was given, one per line. Each route builds it
// through one builder function, so the real screen replaces it there.
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

namespace brumelo {

using ScreenArguments = QList<std::pair<QString, QString>>;

class PlaceholderPage : public QWidget {
  Q_OBJECT
 public:
  // `onBack` runs when the back button is pressed (null: no back button, as on a scaffold tab).
  PlaceholderPage(QString screenName, ScreenArguments arguments, std::function<void()> onBack = {},
                  QWidget* parent = nullptr);

  const QString& screenName() const { return screenName_; }
  const ScreenArguments& arguments() const { return arguments_; }

 private:
  QString screenName_;
  ScreenArguments arguments_;
};

}  // namespace brumelo
