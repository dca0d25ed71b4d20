/*
 * Reduces the theme to one string, the brightness prefix plus the joined font families, and
 * compares it with the string kept from the last change.
 */
#include "widgets/look_watch.h"

#include <QEvent>
#include <QStringList>

#include "theme/app_colors.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {

QString lookInForce() {
  return (AppColors::of().isDark() ? QStringLiteral("dark:") : QStringLiteral("light:")) +
         AppTheme::fontFamilies().join(QLatin1Char(','));
}

}  // namespace

LookWatch::LookWatch() : look_(lookInForce()) {}

bool LookWatch::changedBy(const QEvent* event) {
  // Other events leave here, before the string is built.
  if (event->type() != QEvent::PaletteChange && event->type() != QEvent::StyleChange) return false;
  QString look = lookInForce();
  if (look == look_) return false;
  look_ = std::move(look);
  return true;
}

}  // namespace brumelo
