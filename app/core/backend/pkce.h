#pragma once
// Proof Key for Code Exchange (RFC 7636): a random code verifier and its S256 challenge.
#include <QString>

namespace brumelo::pkce {

// 43 characters of the base64url alphabet from 32 random bytes of the system's generator.
QString generateCodeVerifier();

// base64url(SHA-256(verifier)) without padding.
QString codeChallenge(const QString& verifier);

}  // namespace brumelo::pkce
