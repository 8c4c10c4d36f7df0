#include "dde/DdeDirectory.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vormel {
namespace {

constexpr int kProbeTimeoutMs = 1000;  // a local connect answers at once unless the server hangs
const QString kSocketSuffix = QStringLiteral(".sock");

std::string Describe(const QString& dir, const std::string& what) {
  return "DDE directory " + dir.toStdString() + ": " + what;
}

}  // namespace

QString DdeDirectory() {
  const QString explicitDir = qEnvironmentVariable("DDE_DIR");
  if (!explicitDir.isEmpty()) return explicitDir;
  const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtimeDir.isEmpty()) return runtimeDir + QStringLiteral("/dde");
  return QStringLiteral("/tmp/dde-%1").arg(::getuid());
}

QString DdeSocketPath(const QString& service, const QString& dir) {
  return dir + QLatin1Char('/') + service + kSocketSuffix;
}

void PrintDdeNotice(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

std::optional<std::string> SecureDdeDirectory(const QString& dir, const TDdeNotice& notice) {
  const QByteArray path = QFile::encodeName(dir);
  struct stat info {};
  if (::lstat(path.constData(), &info) != 0) {
    if (errno == ENOENT) return std::nullopt;  // nothing is served from it, nor can be
    return Describe(dir, std::strerror(errno));
  }
  if (S_ISLNK(info.st_mode)) return Describe(dir, "is a symbolic link");
  if (!S_ISDIR(info.st_mode)) return Describe(dir, "is not a directory");
  // Another user's directory could let that user take our service names or read our sockets.
  if (info.st_uid != ::geteuid()) {
    return Describe(dir, "belongs to another user (uid " + std::to_string(info.st_uid) + ")");
  }
  const mode_t loose = info.st_mode & 07077;
  if (loose == 0) return std::nullopt;
  // Opened without following a link, and checked again, so that what is tightened is the
  // directory just looked at even if the name was swapped meanwhile.
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Describe(dir, std::strerror(errno));
  struct stat opened {};
  const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == info.st_dev &&
                    opened.st_ino == info.st_ino && opened.st_uid == ::geteuid();
  const bool tightened = same && ::fchmod(fd, 0700) == 0;
  const int error = errno;
  ::close(fd);
  if (!same) return Describe(dir, "changed while it was checked");
  if (!tightened) return Describe(dir, std::strerror(error));
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  notice(Describe(dir, "was open to other users (mode ") + mode + "), now 0700");
  return std::nullopt;
}

std::optional<std::string> PrepareDdeDirectory(const QString& dir, const TDdeNotice& notice) {
  const QByteArray path = QFile::encodeName(dir);
  struct stat info {};
  if (::lstat(path.constData(), &info) != 0) {
    if (errno != ENOENT) return Describe(dir, std::strerror(errno));
    const QFileInfo parent(dir);
    if (!QDir().mkpath(parent.absolutePath())) return Describe(dir, "cannot create its parent");
    // mkdir's mode is narrowed by the umask, which may not leave 0700; chmod sets it exactly.
    // One made by somebody else meanwhile is left to the checks below.
    if (::mkdir(path.constData(), 0700) == 0) {
      if (::chmod(path.constData(), 0700) != 0) return Describe(dir, std::strerror(errno));
    } else if (errno != EEXIST) {
      return Describe(dir, std::strerror(errno));
    }
  }
  return SecureDdeDirectory(dir, notice);
}

std::optional<std::string> DdePeerProblem(qintptr socketDescriptor) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) !=
      0) {
    return std::string("cannot read the credentials of the DDE server: ") + std::strerror(errno);
  }
  if (peer.uid == ::geteuid()) return std::nullopt;
  return "the DDE server (process " + std::to_string(peer.pid) + ") runs as another user (uid " +
         std::to_string(peer.uid) + "); not trusted";
}

TDdeListener DdeSocketListener(const QString& path) {
  QLocalSocket probe;
  probe.connectToServer(path);
  if (!probe.waitForConnected(kProbeTimeoutMs)) return TDdeListener::Nobody;
  const bool ours = !DdePeerProblem(probe.socketDescriptor());
  probe.abort();
  return ours ? TDdeListener::OurUser : TDdeListener::OtherUser;
}

bool DdeSocketAnswers(const QString& path) {
  return DdeSocketListener(path) != TDdeListener::Nobody;
}

QStringList RunningDdeServices(const QString& dir) {
  QStringList services;
  const QStringList sockets = QDir(dir).entryList({QLatin1Char('*') + kSocketSuffix},
                                                  QDir::System | QDir::Files, QDir::Name);
  for (const QString& socket : sockets) {
    if (DdeSocketAnswers(dir + QLatin1Char('/') + socket))
      services.append(socket.chopped(kSocketSuffix.size()));
  }
  return services;
}

}  // namespace vormel
