#include <gtest/gtest.h>

#include "core/CheckedMath.h"

namespace vormel {
namespace {

// Floating-point faults shall surface as the program's exceptions with the known texts.
TEST(CheckedMath, FaultsThrowWithThePlatformMessages) {
  EXPECT_EQ(Div(6, 3), 2);
  EXPECT_EQ(Sqrt(9), 3);
  EXPECT_NEAR(static_cast<double>(Ln(1)), 0, 0);
  auto message = [](auto fn) {
    try {
      fn();
    } catch (const Exception& e) {
      return std::string(e.what());
    }
    return std::string("no exception");
  };
  EXPECT_EQ(message([] { Div(1, 0); }), "Floating point division by zero");
  EXPECT_EQ(message([] { Div(0, 0); }), "Invalid floating point operation");
  EXPECT_EQ(message([] { Sqrt(-1e-9L); }), "Invalid floating point operation");
  EXPECT_EQ(message([] { Ln(0); }), "Floating point division by zero");
  EXPECT_EQ(message([] { Ln(-1); }), "Invalid floating point operation");
}

}  // namespace
}  // namespace vormel
