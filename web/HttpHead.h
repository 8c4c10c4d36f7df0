// The head of an HTTP/1.1 request, as much of it as the gateway needs: the method, the path
// and query of the target, and the header fields (names in lower case).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrlQuery>
#include <optional>

namespace vormel {

inline constexpr qsizetype kMaxHttpHeadBytes = 16 * 1024;

struct THttpHead {
  QByteArray Method;
  QString Path;
  QUrlQuery Query;
  QHash<QByteArray, QByteArray> Fields;

  QByteArray Field(const char* name) const { return Fields.value(name); }
  // A WebSocket opening handshake: GET with "Upgrade: websocket".
  bool AsksForWebSocket() const;
};

// The head at the start of data once its blank line has come; nothing while it is still
// incomplete. A head that is not HTTP gives a head with an empty method.
std::optional<THttpHead> ReadHttpHead(const QByteArray& data);

}  // namespace vormel
