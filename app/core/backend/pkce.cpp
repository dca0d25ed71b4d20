/*
 * Makes the two halves of a PKCE exchange: a random verifier, and the hash derived from it.
 */
#include "core/backend/pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace brumelo::pkce {
namespace {
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
}

QString generateCodeVerifier() {
  QByteArray bytes(32, Qt::Uninitialized);
  // The generator fills whole 32-bit words, so the byte count must stay a multiple of four: 32
  // bytes are 8 words.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  return QString::fromLatin1(bytes.toBase64(kBase64Url));
}

QString codeChallenge(const QString& verifier) {
  return QString::fromLatin1(
      QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256).toBase64(kBase64Url));
}

}  // namespace brumelo::pkce
