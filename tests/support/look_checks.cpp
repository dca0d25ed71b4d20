#include "support/look_checks.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QWidget>

namespace brumelo::test {

QStringList emptyOrCut(QWidget* root) {
  QStringList problems;
  for (QLabel* label : root->findChildren<QLabel*>()) {
    if (!label->isVisible() || !label->pixmap().isNull()) continue;
    if (label->text().isEmpty())
      problems << "empty label " + label->objectName();
    else if (!label->wordWrap() &&
             label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
      problems << "cut label " + label->text();
  }
  for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
    if (!button->isVisible()) continue;
    // A button that paints its own face still names itself in its tooltip.
    if (button->text().isEmpty() && button->icon().isNull() && button->toolTip().isEmpty()) {
      problems << "empty button " + button->objectName();
    } else if (!button->text().isEmpty() && button->sizeHint().width() > button->width() + 1) {
      problems << "cut button " + button->text();
    }
  }
  return problems;
}

void saveScreenshot(QWidget* root, const QString& name) {
  const QString directory = qEnvironmentVariable("BRUMELO_SCREENSHOT_DIR");
  if (directory.isEmpty()) return;
  QDir().mkpath(directory);
  root->grab().save(QDir(directory).filePath(name + QStringLiteral(".png")));
}

}  // namespace brumelo::test
