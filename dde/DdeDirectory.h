// Where DDE services live: one Unix socket per service in a directory private to the user,
// so that, as with DDE on one desktop session, only the same user's programs meet. Finds that
// directory, prepares it for a server, and lists the services that answer in it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

namespace vormel {

// $DDE_DIR, else $XDG_RUNTIME_DIR/dde, else /tmp/dde-<uid>.
QString DdeDirectory();

// The socket of a service: <dir>/<service>.sock.
QString DdeSocketPath(const QString& service, const QString& dir);

// Receives a line saying what was done to make the DDE directory safe.
using TDdeNotice = std::function<void(const std::string& line)>;

// Writes the notice to standard error.
void PrintDdeNotice(const std::string& line);

// Makes sure that dir, when it exists, is one only we can change, so that nobody else can put a
// socket of theirs in our service's place. Returns why it cannot be trusted: it is a symlink,
// no directory, or another user's. A directory of ours that group or others may write into or
// read is tightened to mode 0700, and notice is told so.
std::optional<std::string> SecureDdeDirectory(const QString& dir,
                                              const TDdeNotice& notice = PrintDdeNotice);

// Creates dir with mode 0700 when it is missing, then secures it as SecureDdeDirectory does.
// Returns why it cannot hold our sockets.
std::optional<std::string> PrepareDdeDirectory(const QString& dir,
                                               const TDdeNotice& notice = PrintDdeNotice);

// Why the process at the other end of the connected Unix socket is not to be trusted: it runs
// as another user, or its credentials cannot be read. Nothing when it is our own user's.
std::optional<std::string> DdePeerProblem(qintptr socketDescriptor);

// Who accepts connections on the socket at path: nobody, a process of our own user, or one of
// another user.
enum class TDdeListener { Nobody, OurUser, OtherUser };
TDdeListener DdeSocketListener(const QString& path);

// Whether a server accepts connections on the socket at path.
bool DdeSocketAnswers(const QString& path);

// The services of dir whose sockets answer, sorted by name.
QStringList RunningDdeServices(const QString& dir);

}  // namespace vormel
