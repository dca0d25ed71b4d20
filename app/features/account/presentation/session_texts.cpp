/*
 * Builds the expiry line by putting the minutes into all three languages, then lets Texts pick one
 * for the context.
 */
#include "features/account/presentation/session_texts.h"

namespace brumelo::session_texts {

QString expiryText(int minutes, const QWidget* context) {
  const QString n = QString::number(minutes);
  return Texts{n + QStringLiteral("분 후 만료"), QStringLiteral("あと") + n + QStringLiteral("分で期限切れ"),
               QStringLiteral("Expires in ") + n + QStringLiteral(" min")}(context);
}

}  // namespace brumelo::session_texts
