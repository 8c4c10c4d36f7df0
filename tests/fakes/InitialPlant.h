// A plant in its initial state some seconds into a run, with recorders at its seams.
#pragma once

#include "plant/InitialState.h"
#include "plant/PlantState.h"
#include "tests/fakes/Fakes.h"

namespace vormel::test {

struct InitialPlant {
  explicit InitialPlant(Extended simTime = 0) {
    InitPlant(P);
    P.SimTime = simTime;
  }

  FakeServices Fake;
  TPlantState P{Fake.Services};
};

}  // namespace vormel::test
