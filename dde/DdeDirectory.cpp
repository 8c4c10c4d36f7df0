#include "dde/DdeDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <cerrno>
#include <cstring>

namespace vormel {
namespace {

constexpr int kProbeTimeoutMs = 1000;  // a local connect answers at once unless the server hangs
const QString kSocketSuffix = QStringLiteral(".sock");

std::string Describe(const QString& dir, const char* what) {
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

std::optional<std::string> PrepareDdeDirectory(const QString& dir) {
  const QByteArray path = QFile::encodeName(dir);
  struct stat info {};
  if (::lstat(path.constData(), &info) != 0) {
    if (errno != ENOENT) return Describe(dir, std::strerror(errno));
    const QFileInfo parent(dir);
    if (!QDir().mkpath(parent.absolutePath())) return Describe(dir, "cannot create its parent");
    // mkdir's mode is narrowed by the umask, which may not leave 0700; chmod sets it exactly.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
      return Describe(dir, std::strerror(errno));
    if (::chmod(path.constData(), 0700) != 0) return Describe(dir, std::strerror(errno));
    if (::lstat(path.constData(), &info) != 0) return Describe(dir, std::strerror(errno));
  }
  if (!S_ISDIR(info.st_mode)) return Describe(dir, "is not a directory");
  // Another user's directory could let that user take our service names or read our sockets.
  if (info.st_uid != ::geteuid()) return Describe(dir, "belongs to another user");
  return std::nullopt;
}

bool DdeSocketAnswers(const QString& path) {
  QLocalSocket probe;
  probe.connectToServer(path);
  const bool answers = probe.waitForConnected(kProbeTimeoutMs);
  probe.abort();
  return answers;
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
