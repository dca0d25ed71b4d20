#pragma once
// Checks of a rendered screen for the look tests, and where they save their renders.
#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace brumelo::test {

// Visible labels and buttons without text (buttons: without text, icon or tooltip), and labels
// whose text is wider than they are.
inline QStringList emptyOrCut(QWidget* root) {
  QStringList problems;
  for (QLabel* label : root->findChildren<QLabel*>()) {
    if (!label->isVisible() || !label->pixmap().isNull()) continue;
    if (label->text().isEmpty()) problems << "empty label " + label->objectName();
    else if (!label->wordWrap() && label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
      problems << "cut label " + label->text();
  }
  for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
    if (!button->isVisible()) continue;
    // A button that paints its own face still names itself in its tooltip.
    if (button->text().isEmpty() && button->icon().isNull() && button->toolTip().isEmpty()) {
      problems << "empty button " + button->objectName();
    }
  }
  return problems;
}

// Saves `image` as `name`.png in BRUMELO_SCREENSHOT_DIR when that is set.
inline void saveScreenshot(const QImage& image, const QString& name) {
  const QString directory = qEnvironmentVariable("BRUMELO_SCREENSHOT_DIR");
  if (directory.isEmpty()) return;
  QDir().mkpath(directory);
  image.save(QDir(directory).filePath(name + QStringLiteral(".png")));
}

}  // namespace brumelo::test
