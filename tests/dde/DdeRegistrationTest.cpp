#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <optional>
#include <string>

#include "dde/DdeDirectory.h"
#include "tests/dde/DdeFixture.h"

namespace vormel {
namespace {

constexpr int kReplyMs = 5000;

using DdeRegistrationTest = DdeFixture;

// Sets or clears an environment variable for the life of the object.
class TEnvironment {
 public:
  TEnvironment(const char* name, const std::optional<QString>& value)
      : FName(name),
        FOld(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                             : std::nullopt) {
    Set(value ? std::optional<QByteArray>(QFile::encodeName(*value)) : std::nullopt);
  }
  ~TEnvironment() { Set(FOld); }

 private:
  void Set(const std::optional<QByteArray>& value) {
    if (value) {
      qputenv(FName, *value);
    } else {
      qunsetenv(FName);
    }
  }
  const char* const FName;
  const std::optional<QByteArray> FOld;
};

// A socket file on which nobody listens any more, as a crashed server leaves it.
void MakeStaleSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray native = QFile::encodeName(path);
  std::memcpy(address.sun_path, native.constData(), native.size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

mode_t Mode(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  return info.st_mode;
}

// The DDE directory shall be $DDE_DIR, else $XDG_RUNTIME_DIR/dde, else /tmp/dde-<uid>.
TEST(DdeDirectoryTest, ComesFromTheEnvironment) {
  struct TCase {
    std::optional<QString> DdeDir;
    std::optional<QString> RuntimeDir;
    QString Expected;
  };
  const QString perUser = QStringLiteral("/tmp/dde-%1").arg(::getuid());
  const std::vector<TCase> cases = {
      {"/srv/dde", "/run/user/7", "/srv/dde"},
      {std::nullopt, "/run/user/7", "/run/user/7/dde"},
      {"", "/run/user/7", "/run/user/7/dde"},
      {std::nullopt, std::nullopt, perUser},
      {std::nullopt, "", perUser},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected.toStdString());
    const TEnvironment ddeDir("DDE_DIR", c.DdeDir);
    const TEnvironment runtimeDir("XDG_RUNTIME_DIR", c.RuntimeDir);
    EXPECT_EQ(DdeDirectory(), c.Expected);
  }
}

// Registration shall create the missing DDE directory with mode 0700 and the socket with
// mode 0600, and free the name again when the server ends.
TEST_F(DdeRegistrationTest, MakesAPrivateDirectoryAndSocket) {
  const QString dir = Dir.filePath("run/dde");
  const TEnvironment ddeDir("DDE_DIR", dir);
  std::optional<std::string> problem;
  QString socket;
  Thread.Run([&] {
    TDdeServer server("Private");
    problem = server.Register();
    socket = server.SocketPath();
  });
  ASSERT_EQ(problem, std::nullopt);
  EXPECT_EQ(socket, dir + "/Private.sock");
  EXPECT_TRUE(S_ISDIR(Mode(dir)));
  EXPECT_EQ(Mode(dir) & 07777, 0700u);
  EXPECT_FALSE(QFile::exists(socket)) << "the socket outlived its server";

  Thread.Run([&] {
    TDdeServer server("Private");
    problem = server.Register();
    EXPECT_TRUE(S_ISSOCK(Mode(socket)));
    EXPECT_EQ(Mode(socket) & 07777, 0600u);
  });
  EXPECT_EQ(problem, std::nullopt);
}

// A socket file nobody answers on shall be replaced; a name a running server holds shall be
// refused, and that server shall go on serving.
TEST_F(DdeRegistrationTest, ReplacesAStaleSocketButNotALiveOne) {
  MakeStaleSocket(DdeSocketPath("Crashed", Dir.path()));
  std::optional<std::string> stale;
  std::optional<std::string> live;
  Thread.Run([&] {
    TDdeServer crashed("Crashed");
    stale = crashed.Register();
    TDdeServer second(kService.toStdString());
    live = second.Register();
  });
  EXPECT_EQ(stale, std::nullopt);
  ASSERT_TRUE(live.has_value());
  EXPECT_NE(live->find("running already"), std::string::npos) << *live;

  TDdeClient client(kReplyMs);
  EXPECT_TRUE(client.Connect(kService, kTopic).Ok());
  EXPECT_TRUE(client.Request("SrvMsg").Ok());
}

// A DDE directory that is no directory shall make registration fail with the reason.
TEST_F(DdeRegistrationTest, FailsWhenTheDirectoryIsUnusable) {
  const QString file = Dir.filePath("plain-file");
  QFile plain(file);
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  const TEnvironment ddeDir("DDE_DIR", file);
  std::optional<std::string> problem;
  Thread.Run([&] { problem = TDdeServer("Nowhere").Register(); });
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find("not a directory"), std::string::npos) << *problem;
}

// The services listed shall be those whose sockets answer, not stale sockets or other files.
TEST_F(DdeRegistrationTest, ListsOnlyServicesThatAnswer) {
  MakeStaleSocket(DdeSocketPath("Crashed", Dir.path()));
  QFile other(Dir.filePath("notes.txt"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  EXPECT_EQ(RunningDdeServices(Dir.path()), QStringList{kService});
  EXPECT_EQ(RunningDdeServices(Dir.filePath("missing")), QStringList{});
}

}  // namespace
}  // namespace vormel
