// The Qt application object a test program needs (App is QCoreApplication for sockets,
// QApplication for widgets): one for the whole program, on the offscreen platform so that the
// tests run without a display. Register it with
// ::testing::AddGlobalTestEnvironment(new vormel::test::TQtApplication<App>).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace vormel::test {

template <class App>
class TQtApplication final : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "vormel_tests";
    static char* argv[] = {name, nullptr};
    FApp = std::make_unique<App>(argc, argv);
  }
  void TearDown() override { FApp.reset(); }

 private:
  std::unique_ptr<App> FApp;
};

}  // namespace vormel::test
