#pragma once
#include <QMainWindow>
#include <memory>

namespace brumelo::host {

// The main window: titled "브루멜로", at (10, 10), 1200 × 800 logical pixels. Null when it cannot
// be created.
std::unique_ptr<QMainWindow> createMainWindow();

}  // namespace brumelo::host
