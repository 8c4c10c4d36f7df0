// What the backtrack ring costs: recording one point (the whole state captured once every
// 60 simulated seconds) against computing the 60 simulated seconds it stands for. The ratio
// of the two times is the recording's share of the calculation.
#include <benchmark/benchmark.h>

#include "core/InterfaceBlocks.h"
#include "engine/CalcCycle.h"
#include "instructor/Snapshot.h"
#include "tests/fakes/InitialUnit.h"

namespace vormel {
namespace {

struct Plant : test::InitialUnit {
  Plant() {
    Control.State = rsRunning;
    Run(100);
  }
  void Run(Extended until) {
    while (P.SimTime < until)
      CalcCycle(P, Control, Malfunctions);
  }
  TControlValues Control;
  TMalfunctions Malfunctions;
};

void BM_RecordBacktrackPoint(benchmark::State& state) {
  Plant plant;
  for (auto _ : state) {
    TStateImage image = CaptureState(plant.P, plant.Malfunctions);
    benchmark::DoNotOptimize(image.Bytes.data());
  }
}
BENCHMARK(BM_RecordBacktrackPoint)->Unit(benchmark::kMicrosecond);

void BM_SimulatedMinute(benchmark::State& state) {
  Plant plant;
  for (auto _ : state) {
    plant.Run(plant.P.SimTime + 60);
    benchmark::DoNotOptimize(plant.P.ReactorPower);
  }
}
BENCHMARK(BM_SimulatedMinute)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vormel

BENCHMARK_MAIN();
