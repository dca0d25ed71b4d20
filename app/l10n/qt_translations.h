#pragma once
// Qt's own texts (the standard buttons of QDialogButtonBox and QMessageBox, QLineEdit's context
// menu) come from Qt's catalogues, not from texts.h; without one loaded they stay English under
// a Korean or Japanese interface.
#include <QString>

namespace brumelo {

// Swaps the installed Qt catalogue for the one of `languageCode` ("ko", "ja"); "en" needs none
// and removes the previous one. Without an application object, or when the catalogue is missing
// from Qt's translations folder, Qt's English texts remain.
void useQtTranslations(const QString& languageCode);

}  // namespace brumelo
