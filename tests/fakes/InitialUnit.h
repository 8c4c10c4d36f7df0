// The unit in its initial state some seconds into a run, with recorders at its seams.
#pragma once

#include "control/UnitState.h"
#include "tests/fakes/Fakes.h"

namespace vormel::test {

struct InitialUnit {
  explicit InitialUnit(Extended simTime = 0) {
    InitUnit(P);
    P.SimTime = simTime;
  }

  FakeServices Fake;
  TUnitState P{Fake.Services};
};

}  // namespace vormel::test
