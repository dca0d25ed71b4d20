/*
 * Builds the still hidden main window; closing it does not delete it, because the returned pointer
 * owns it.
 */
#include "host_window.h"

namespace brumelo::host {

std::unique_ptr<QMainWindow> createMainWindow() {
  auto window = std::make_unique<QMainWindow>();
  window->setWindowTitle(QStringLiteral("브루멜로"));
  window->setGeometry(10, 10, 1200, 800);
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  return window;
}

}  // namespace brumelo::host
