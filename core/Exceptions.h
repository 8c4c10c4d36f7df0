// The program's exception types. A calculation step that fails throws one of these; the
// calculation cycle reports it under the step's name and goes on.
#pragma once

#include <stdexcept>
#include <string>

namespace vormel {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Floating-point faults, with the texts the operator knows from the original platform.
class EZeroDivide : public Exception {
 public:
  EZeroDivide() : Exception("Floating point division by zero") {}
};

class EInvalidOp : public Exception {
 public:
  EInvalidOp() : Exception("Invalid floating point operation") {}
};

// A text that does not convert to a number.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace vormel
