#include "main_desktop.h"

#include <QLabel>

namespace brumelo {

void desktopMain(QMainWindow* window, const QStringList& arguments) {
  Q_UNUSED(arguments);
  auto* placeholder = new QLabel(QStringLiteral("브루멜로"), window);
  placeholder->setAlignment(Qt::AlignCenter);
  window->setCentralWidget(placeholder);
}

}  // namespace brumelo
