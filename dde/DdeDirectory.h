// Where DDE services live: one Unix socket per service in a directory private to the user,
// so that, as with DDE on one desktop session, only the same user's programs meet. Finds that
// directory, prepares it for a server, and lists the services that answer in it.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace vormel {

// $DDE_DIR, else $XDG_RUNTIME_DIR/dde, else /tmp/dde-<uid>.
QString DdeDirectory();

// The socket of a service: <dir>/<service>.sock.
QString DdeSocketPath(const QString& service, const QString& dir);

// Creates dir with mode 0700 when it is missing. Returns why it cannot hold our sockets: it
// cannot be made, is no directory, or belongs to another user.
std::optional<std::string> PrepareDdeDirectory(const QString& dir);

// Whether a server accepts connections on the socket at path.
bool DdeSocketAnswers(const QString& path);

// The services of dir whose sockets answer, sorted by name.
QStringList RunningDdeServices(const QString& dir);

}  // namespace vormel
