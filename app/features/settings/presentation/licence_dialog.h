#pragma once
// The licence page: the app's icon, name and version over the licences of the components built
// into the program, in an in-window dialog.
#include <QPixmap>
#include <QString>

#include "widgets/entry_dialog.h"

namespace brumelo {

class LicenceDialog : public EntryDialog {
  Q_OBJECT
 public:
  LicenceDialog(QWidget* context, const QString& appName, const QString& version, const QPixmap& icon);
};

}  // namespace brumelo
