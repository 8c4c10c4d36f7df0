// One publication of the server window (UpdateDdeItems): the four value blocks formatted and
// the ten items set, with no client and with advise links of connected clients.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <thread>

#include "app/FormDDEMain.h"
#include "dde/DdeServer.h"
#include "tests/fakes/Fakes.h"

namespace vormel {
namespace {

// Clients that advise on every item and read whatever comes, so that nothing piles up.
class TAdvisedClients {
 public:
  TAdvisedClients(const QString& socket, int count) {
    for (int i = 0; i < count; ++i) {
      auto client = std::make_unique<QLocalSocket>();
      client->connectToServer(socket);
      client->write("{\"op\":\"connect\",\"topic\":\"VormelDdeServerConv\"}\n");
      for (const char* item : kPublishedItems) {
        client->write(QByteArray("{\"op\":\"advise\",\"item\":\"") + item + "\"}\n");
      }
      QObject::connect(client.get(), &QLocalSocket::readyRead, client.get(),
                       [socket = client.get()] { socket->readAll(); });
      FClients.push_back(std::move(client));
    }
  }

 private:
  std::vector<std::unique_ptr<QLocalSocket>> FClients;
};

void BM_UpdateDdeItems(benchmark::State& state) {
  QTemporaryDir dir;
  qputenv("DDE_DIR", dir.path().toUtf8());
  test::FakeServices fake;
  TControlIntf control(fake.Clock);
  TDdeServer dde("VormelDDEServerBench");
  TFormDDEMain form({control, fake.Services, dde, false, "1.0", {}});
  if (dde.Register()) state.SkipWithError("cannot register the service");
  TAdvisedClients clients(dde.SocketPath(), static_cast<int>(state.range(0)));
  for (int i = 0; i < 200; ++i)
    QCoreApplication::processEvents();
  control.PostCommand(10010);  // a running plant, so that the blocks hold real values
  for (int i = 0; i < 200; ++i)
    QCoreApplication::processEvents();
  for (auto _ : state) {
    form.UpdateDdeItems(THandOver::PerSecond);
    state.PauseTiming();
    QCoreApplication::processEvents();  // the clients read; not part of the publication
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UpdateDdeItems)->Arg(0)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vormel

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
