#pragma once
// The licence page: the app's icon, name and version over the licences of the components built
// into the program, in an in-window dialog. The texts are bundled with the program: each
// component's copyright notice and licence as its distribution carries them, then the full text of
// each licence they refer to, in one read-only view that Tab reaches and the keys scroll.
#include <QPixmap>
#include <QString>

#include "widgets/entry_dialog.h"

class QPlainTextEdit;

namespace brumelo {

class LicenceDialog : public EntryDialog {
  Q_OBJECT
 public:
  LicenceDialog(QWidget* context, const QString& appName, const QString& version, const QPixmap& icon);

  QPlainTextEdit* textView() const { return text_; }

  // The whole text the view shows: the list of components, their notices, the licences.
  static QString licenceDocument();

 private:
  QPlainTextEdit* text_;
};

}  // namespace brumelo
