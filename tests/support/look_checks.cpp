/*
 * Judges rendered screens in two ways: the text checks compare each label's and button's own
 * measures with its size, while the colour and line checks grab one widget into an image and scan
 * its pixels row by row, stopping at the first match.
 */
#include "support/look_checks.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include "widgets/plain_tool_tip.h"

namespace brumelo::test {

QStringList emptyOrCut(QWidget* root) {
  QStringList problems;
  for (QLabel* label : root->findChildren<QLabel*>()) {
    // A label showing a pixmap needs no text; one that wraps is only checked for being empty, as
    // its text may be wider than one line.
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
    if (button->text().isEmpty() && button->icon().isNull() && plainToolTipOf(button).isEmpty()) {
      problems << "empty button " + button->objectName();
    } else if (!button->text().isEmpty() && button->sizeHint().width() > button->width() + 1) {
      // The size hint covers the button's padding and icon as well as its text, with one pixel of
      // slack: a hint of 101 passes at width 100, 102 does not.
      problems << "cut button " + button->text();
    }
  }
  return problems;
}

bool drawsColour(QWidget* widget, const QColor& colour) {
  constexpr int kTolerance = 12;  // per channel
  const QImage image = widget->grab().toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (std::abs(pixel.red() - colour.red()) <= kTolerance &&
          std::abs(pixel.green() - colour.green()) <= kTolerance &&
          std::abs(pixel.blue() - colour.blue()) <= kTolerance) {
        return true;
      }
    }
  }
  return false;
}

bool drawsLineAcrossText(QLabel* label) {
  const QImage image = label->grab().toImage();
  // Without pixels there is no corner to take the background from.
  if (image.isNull()) return false;
  // The background is the colour of the top left corner, which no glyph reaches.
  const QColor background = image.pixelColor(0, 0);
  // The three channel differences are summed: 20 in each makes 60, still background, while 21 in
  // each makes 63, ink.
  const auto ink = [&](int x, int y) {
    const QColor p = image.pixelColor(x, y);
    return std::abs(p.red() - background.red()) + std::abs(p.green() - background.green()) +
               std::abs(p.blue() - background.blue()) >
           60;
  };
  // Font metrics are in logical pixels but the image is in device pixels: text 100 wide at ratio 2
  // spans 200, so a run of 180 counts as a line.
  const qreal ratio = image.devicePixelRatio();
  const int textWidth = static_cast<int>(label->fontMetrics().horizontalAdvance(label->text()) * ratio);
  for (int y = 0; y < image.height(); ++y) {
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
      // One background pixel restarts the run, so the gaps between glyphs keep plain text short of
      // the limit.
      run = ink(x, y) ? run + 1 : 0;
      if (run >= textWidth * 9 / 10) return true;
    }
  }
  return false;
}

void saveScreenshot(QWidget* root, const QString& name) {
  const QString directory = qEnvironmentVariable("BRUMELO_SCREENSHOT_DIR");
  if (directory.isEmpty()) return;
  QDir().mkpath(directory);
  root->grab().save(QDir(directory).filePath(name + QStringLiteral(".png")));
}

}  // namespace brumelo::test
