#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dde/DdeDirectory.h"
#include "tests/dde/DdeFixture.h"

namespace vormel {
namespace {

constexpr int kReplyMs = 5000;
constexpr uid_t kOtherUser = 65534;  // nobody

bool IsRoot() {
  return ::geteuid() == 0;
}

mode_t Mode(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  return info.st_mode & 07777;
}

void MakeDirectory(const QString& path, mode_t mode) {
  const QByteArray native = QFile::encodeName(path);
  ASSERT_EQ(::mkdir(native.constData(), 0700), 0) << path.toStdString();
  ASSERT_EQ(::chmod(native.constData(), mode), 0) << path.toStdString();
}

// Runs vormel-dde with arguments against the DDE directory dir.
struct TToolRun {
  int ExitCode = -1;
  QString Err;
};

TToolRun RunTool(const QString& dir, const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DDE_DIR", dir);
  process.setProcessEnvironment(environment);
  process.start(VORMEL_DDE_PATH, arguments);
  EXPECT_TRUE(process.waitForFinished(kReplyMs * 2)) << "vormel-dde did not end";
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// A DDE directory shall be trusted only when it is a directory of the user's own: a symlink,
// a file or another user's directory is refused and left as it is, and one the user owns but
// others may enter is tightened to 0700 with a notice.
TEST(DdeDirectoryTrustTest, SecuresOrRefusesTheDirectory) {
  struct TCase {
    const char* Name;
    std::function<void(const QString& path, const QString& target)> Make;
    const char* Problem;  // expected in the refusal; nullptr when trusted
    const char* Notice;   // expected in the notice; nullptr for none
    mode_t ModeAfter;     // of path, or of the symlink's target
    bool NeedsRoot;
  };
  const std::vector<TCase> cases = {
      {"private", [](const QString& p, const QString&) { MakeDirectory(p, 0700); }, nullptr,
       nullptr, 0700, false},
      {"open to all", [](const QString& p, const QString&) { MakeDirectory(p, 0777); }, nullptr,
       "mode 0777", 0700, false},
      {"sticky and open", [](const QString& p, const QString&) { MakeDirectory(p, 01777); },
       nullptr, "mode 1777", 0700, false},
      {"readable by the group", [](const QString& p, const QString&) { MakeDirectory(p, 0750); },
       nullptr, "mode 0750", 0700, false},
      {"missing", [](const QString&, const QString&) {}, nullptr, nullptr, 0, false},
      {"symlink to an open directory",
       [](const QString& p, const QString& t) {
         MakeDirectory(t, 0777);
         ASSERT_TRUE(QFile::link(t, p));
       },
       "is a symbolic link", nullptr, 0777, false},
      {"plain file",
       [](const QString& p, const QString&) {
         QFile file(p);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
       },
       "is not a directory", nullptr, 0, false},
      {"another user's",
       [](const QString& p, const QString&) {
         MakeDirectory(p, 0777);
         ASSERT_EQ(::chown(QFile::encodeName(p).constData(), kOtherUser, kOtherUser), 0);
       },
       "belongs to another user (uid 65534)", nullptr, 0777, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.NeedsRoot && !IsRoot()) continue;  // only root can give a directory away
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString path = base.filePath("dde");
    const QString target = base.filePath("elsewhere");
    c.Make(path, target);
    std::vector<std::string> notices;
    const std::optional<std::string> problem =
        SecureDdeDirectory(path, [&](const std::string& line) { notices.push_back(line); });
    if (c.Problem) {
      ASSERT_TRUE(problem.has_value());
      EXPECT_NE(problem->find(c.Problem), std::string::npos) << *problem;
      EXPECT_NE(problem->find(path.toStdString()), std::string::npos) << *problem;
    } else {
      EXPECT_EQ(problem, std::nullopt);
    }
    if (c.Notice) {
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_NE(notices[0].find(c.Notice), std::string::npos) << notices[0];
    } else {
      EXPECT_TRUE(notices.empty());
    }
    if (c.ModeAfter != 0) {
      const bool linked = QFileInfo(path).isSymLink();
      EXPECT_EQ(Mode(linked ? target : path), c.ModeAfter);
    }
  }
}

class DdeTrustTest : public DdeFixture {
 protected:
  void TearDown() override {
    Thread.Run([&] { FTaken.reset(); });
    DdeFixture::TearDown();
  }

  std::unique_ptr<TDdeServer> FTaken;  // a second server of the test's, server thread only
};

// Neither the server nor a client shall use a DDE directory that is a symlink (here to the
// running service's own directory) or another user's; the server does not register, the
// clients do not connect, and vormel-dde says why, with the error's name, and ends with 2.
TEST_F(DdeTrustTest, ServerAndClientsRefuseAnUntrustedDirectory) {
  struct TCase {
    const char* Name;
    std::function<QString()> Make;
    const char* Problem;
    bool NeedsRoot;
  };
  const std::vector<TCase> cases = {
      {"symlink",
       [&] {
         const QString link = Dir.filePath("link");
         EXPECT_TRUE(QFile::link(Dir.path(), link));
         return link;
       },
       "is a symbolic link", false},
      {"another user's",
       [&] {
         const QString foreign = Dir.filePath("foreign");
         MakeDirectory(foreign, 0777);
         EXPECT_EQ(::chown(QFile::encodeName(foreign).constData(), kOtherUser, kOtherUser), 0);
         return foreign;
       },
       "belongs to another user", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.NeedsRoot && !IsRoot()) continue;
    const QString dir = c.Make();
    qputenv("DDE_DIR", QFile::encodeName(dir));
    std::optional<std::string> registered;
    Thread.Run([&] { registered = TDdeServer("Elsewhere").Register(); });
    qputenv("DDE_DIR", QFile::encodeName(Dir.path()));
    ASSERT_TRUE(registered.has_value());
    EXPECT_NE(registered->find(c.Problem), std::string::npos) << *registered;

    TDdeClient client(kReplyMs);
    const TDdeReply reply = client.Connect(kService, kTopic, dir);
    EXPECT_EQ(reply.Error().toStdString(), "untrusted-service");
    EXPECT_NE(reply.Text().indexOf(c.Problem), -1) << reply.Text().toStdString();
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(Connections(), 0);

    for (const QStringList& arguments : {QStringList{"cmd", "10010"}, QStringList{"services"}}) {
      const TToolRun tool = RunTool(dir, arguments);
      EXPECT_EQ(tool.ExitCode, 2);
      EXPECT_NE(tool.Err.indexOf(c.Problem), -1) << tool.Err.toStdString();
      EXPECT_TRUE(tool.Err.endsWith("(untrusted-service)\n")) << tool.Err.toStdString();
    }
  }
  EXPECT_TRUE(Pokes().empty());
}

// A process of another user that listens on a socket of the DDE directory and answers every
// connection as the service would; ends with the object. Needs root.
class TImpostor {
 public:
  explicit TImpostor(const QString& path) {
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), native.size());
    int ready[2];
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::pipe(ready) != 0)
      return;
    FChild = ::fork();
    if (FChild == 0) Serve(listener, ready[1]);
    ::close(listener);
    ::close(ready[1]);
    char listening = 0;
    FListening = FChild > 0 && ::read(ready[0], &listening, 1) == 1;
    ::close(ready[0]);
  }
  ~TImpostor() {
    if (FChild <= 0) return;
    ::kill(FChild, SIGKILL);
    ::waitpid(FChild, nullptr, 0);
  }
  TImpostor(const TImpostor&) = delete;
  TImpostor& operator=(const TImpostor&) = delete;

  bool Listening() const { return FListening; }

 private:
  [[noreturn]] static void Serve(int listener, int ready) {
    // The credentials a client sees are those of the process that called listen().
    if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0 || ::listen(listener, 4) != 0)
      ::_exit(1);
    ::alarm(20);
    if (::write(ready, "L", 1) != 1) ::_exit(1);
    static const char kReply[] =
        R"({"op":"connected","service":"Impostor","topic":"VormelDdeServerConv"})"
        "\n"
        R"({"op":"ack","item":"VormelDdeServerCmdItem"})"
        "\n";
    for (int accepted; (accepted = ::accept(listener, nullptr, nullptr)) >= 0;) {
      // A client that checks hangs up at once; that must not end the impostor.
      ::send(accepted, kReply, sizeof kReply - 1, MSG_NOSIGNAL);
    }
    ::_exit(0);
  }

  pid_t FChild = -1;
  bool FListening = false;
};

// A process of another user that listens in the service's place (it could have renamed the
// socket while the directory was open to it) answers like the server; the clients shall check
// who it is and refuse it before sending it anything.
TEST_F(DdeTrustTest, ClientsRefuseAServerOfAnotherUser) {
  if (!IsRoot()) GTEST_SKIP() << "only root can listen as another user";
  const TImpostor impostor(DdeSocketPath("Impostor", Dir.path()));
  ASSERT_TRUE(impostor.Listening());

  TDdeClient client(kReplyMs);
  const TDdeReply reply = client.Connect("Impostor", kTopic);
  EXPECT_EQ(reply.Error().toStdString(), "untrusted-service");
  EXPECT_NE(reply.Text().indexOf("another user (uid 65534)"), -1) << reply.Text().toStdString();
  EXPECT_FALSE(client.IsConnected());

  const TToolRun tool = RunTool(Dir.path(), {"--service", "Impostor", "cmd", "10010"});
  EXPECT_EQ(tool.ExitCode, 2);
  EXPECT_NE(tool.Err.indexOf("another user"), -1) << tool.Err.toStdString();
}

// A server shall take its name back from another user's process that holds its socket (left
// from when the directory was open), say so in its error log, and serve its clients; a
// process of its own user holding the name still keeps it.
TEST_F(DdeTrustTest, ServerTakesItsNameBackFromAnotherUser) {
  if (!IsRoot()) GTEST_SKIP() << "only root can listen as another user";
  const TImpostor impostor(DdeSocketPath("Taken", Dir.path()));
  ASSERT_TRUE(impostor.Listening());
  std::optional<std::string> problem;
  std::vector<std::string> log;
  Thread.Run([&] {
    auto server = std::make_unique<TDdeServer>("Taken");
    server->AddTopic(kTopic.toStdString()).AddItem("Only", "ours");
    server->SetErrorLog([&](const std::string& line) { log.push_back(line); });
    problem = server->Register();
    if (!problem) FTaken = std::move(server);
  });
  ASSERT_EQ(problem, std::nullopt);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("another user"), std::string::npos) << log[0];

  TDdeClient client(kReplyMs);
  ASSERT_TRUE(client.Connect("Taken", kTopic).Ok());
  EXPECT_EQ(client.Request("Only").Data(), "ours\r\n");
}

}  // namespace
}  // namespace vormel
