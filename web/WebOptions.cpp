#include "web/WebOptions.h"

#include <QCommandLineParser>

namespace vormel {
namespace {

// ADDR:PORT, an IPv6 address in brackets; port 0 takes any free one.
bool ReadListen(const QString& text, TGatewayOptions& options) {
  const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
  if (colon <= 0) return false;
  QString host = text.left(colon);
  if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
    host = host.mid(1, host.size() - 2);
  bool ok = false;
  const uint port = text.mid(colon + 1).toUInt(&ok);
  if (!ok || port > 65535 || !options.Address.setAddress(host)) return false;
  options.Port = static_cast<quint16>(port);
  return true;
}

}  // namespace

std::variant<TGatewayOptions, QString> ReadWebOptions(const QStringList& arguments,
                                                      const QString& defaultServer) {
  QCommandLineParser parser;
  const QCommandLineOption listen(QStringLiteral("listen"),
                                  QStringLiteral("address and port (127.0.0.1:8080)"),
                                  QStringLiteral("ADDR:PORT"));
  const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("server program"),
                                  QStringLiteral("PATH"));
  const QCommandLineOption attach(QStringLiteral("attach"),
                                  QStringLiteral("only attach to a running server"));
  const QCommandLineOption service(QStringLiteral("service"), QStringLiteral("DDE service name"),
                                   QStringLiteral("NAME"));
  const QCommandLineOption viewer(QStringLiteral("viewer"),
                                  QStringLiteral("also print a watch-only link"));
  parser.addOptions({listen, server, attach, service, viewer});
  if (!parser.parse(arguments)) return parser.errorText();
  if (!parser.positionalArguments().isEmpty())
    return QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().front());
  TGatewayOptions options;
  if (parser.isSet(listen) && !ReadListen(parser.value(listen), options))
    return QStringLiteral("--listen needs ADDR:PORT, not '%1'").arg(parser.value(listen));
  options.ServerPath = parser.isSet(server) ? parser.value(server) : defaultServer;
  options.Attach = parser.isSet(attach);
  if (parser.isSet(service)) options.Service = parser.value(service);
  if (options.Service.isEmpty()) return QStringLiteral("--service needs a name");
  options.Viewer = parser.isSet(viewer);
  return options;
}

}  // namespace vormel
