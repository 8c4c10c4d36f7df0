// Qt's sockets need an application object: one for the whole test program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

namespace {

class TQtApplication final : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "dde_tests";
    static char* argv[] = {name, nullptr};
    FApp = std::make_unique<QCoreApplication>(argc, argv);
  }
  void TearDown() override { FApp.reset(); }

 private:
  std::unique_ptr<QCoreApplication> FApp;
};

[[maybe_unused]] ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new TQtApplication);

}  // namespace
