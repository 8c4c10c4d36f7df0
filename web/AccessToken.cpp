#include "web/AccessToken.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <array>

namespace vormel {

QString NewAccessToken() {
  std::array<quint32, 4> bits{};
  QRandomGenerator::system()->fillRange(bits.data(), bits.size());
  const QByteArray raw(reinterpret_cast<const char*>(bits.data()), sizeof bits);
  return QString::fromLatin1(raw.toHex());
}

bool SameToken(const QString& given, const QString& token) {
  const QByteArray a = given.toUtf8();
  const QByteArray b = token.toUtf8();
  unsigned difference = a.size() == b.size() ? 0u : 1u;
  for (qsizetype i = 0; i < b.size(); ++i) {
    const char c = i < a.size() ? a[i] : '\0';
    difference |= static_cast<unsigned char>(c ^ b[i]);
  }
  return difference == 0;
}

}  // namespace vormel
