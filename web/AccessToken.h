// The secrets in the panel's links: a fresh random token per start of the gateway, compared
// in constant time so that the time of a refusal tells nothing about the token.
#pragma once

#include <QString>

namespace vormel {

// 128 random bits from the system's generator, as 32 hex digits.
QString NewAccessToken();

// Whether given equals token, in a time that depends only on their lengths.
bool SameToken(const QString& given, const QString& token);

}  // namespace vormel
