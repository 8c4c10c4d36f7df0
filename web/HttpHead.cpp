#include "web/HttpHead.h"

#include <QList>
#include <QUrl>

namespace vormel {

bool THttpHead::AsksForWebSocket() const {
  return Method == "GET" && Field("upgrade").toLower().contains("websocket");
}

std::optional<THttpHead> ReadHttpHead(const QByteArray& data) {
  const qsizetype end = data.indexOf("\r\n\r\n");
  if (end < 0) return std::nullopt;
  const QList<QByteArray> lines = data.first(end).split('\n');
  THttpHead head;
  const QList<QByteArray> request = lines.front().trimmed().split(' ');
  if (request.size() != 3 || !request[2].startsWith("HTTP/1.")) return head;
  const QUrl target(QString::fromLatin1(request[1]));
  if (!target.isValid() || !request[1].startsWith('/')) return head;
  head.Method = request[0];
  head.Path = target.path();
  head.Query = QUrlQuery(target.query());
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon <= 0) continue;
    head.Fields.insert(lines[i].first(colon).trimmed().toLower(),
                       lines[i].mid(colon + 1).trimmed());
  }
  return head;
}

}  // namespace vormel
