// The velocity-form PID law with a decaying accumulator that the steam-pressure regulators
// and the reactor regulator's pressure mode share; only their move limits differ.
#pragma once

#include "core/Types.h"

namespace vormel {

struct TPid {
  Extended Output = 0;                 // accumulated controller output u
  Extended Error1 = 0;                 // control error of the previous step e(k-1)
  Extended Error2 = 0;                 // control error of the step before e(k-2)
  Extended Gain = 1.0L;                // K
  Extended IntegralTime = 10.0L;       // Ti
  Extended DerivativeTime = 0.16666L;  // Td

  // Clears the state and sets the constants K 1.0, Ti 10.0, Td 0.16666.
  void Reset() { *this = TPid{}; }

  // u = K (e / Ti + (e - e1) + Td (e - 2 e1 + e2)) + u(k-1) / 8; shifts the errors and
  // keeps u. Returns u.
  Extended Step(Extended e) {
    const Extended u =
        Gain * (e / IntegralTime + (e - Error1) + DerivativeTime * (e - 2 * Error1 + Error2)) +
        Output / 8;
    Error2 = Error1;
    Error1 = e;
    Output = u;
    return u;
  }
};

}  // namespace vormel
