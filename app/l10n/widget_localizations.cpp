// The localisation scope of a widget. It lives with the screens: the texts themselves and the
// active language are below them, and know no widgets.
#include <QWidget>

#include "l10n/app_localizations.h"
#include "l10n/texts.h"

namespace brumelo {

const AppLocalizations& AppLocalizations::of(const QWidget* context) {
  for (const QWidget* w = context; w != nullptr; w = w->parentWidget()) {
    if (w->testAttribute(Qt::WA_SetLocale)) return lookupAppLocalizations(w->locale());
  }
  return active();
}

QString Texts::operator()(const QWidget* context) const { return in(AppLocalizations::of(context)); }

QString tr3(const QWidget* context, const QString& ko, const QString& ja, const QString& en) {
  return Texts{ko, ja, en}.in(AppLocalizations::of(context));
}

}  // namespace brumelo
