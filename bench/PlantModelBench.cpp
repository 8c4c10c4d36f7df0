// One simulated second of the plant model at the full-power steady state: the primary and
// secondary circuit steps, as many cycles as the step-size control takes to complete it.
#include <benchmark/benchmark.h>

#include "plant/InitialState.h"
#include "plant/Reactor.h"
#include "plant/SecondaryCircuit.h"
#include "tests/fakes/Fakes.h"

namespace vormel {
namespace {

constexpr Extended kSettleTime = 60;  // s for the step-size control to find its steady rhythm
// Without the control system the pressuriser drains (0.8 kg/s always leave the loop) and after
// some hours the plant leaves the steady state; every stretch of this length starts afresh.
constexpr Extended kStretch = 600;  // s

void CalculationCycle(TPlantState& plant) {
  PO_Vypocet(plant);
  SO_Vypocet(plant);
}

// The initial state, settled.
void StartAfresh(TPlantState& plant) {
  InitPlant(plant);
  while (plant.SimTime < kSettleTime)
    CalculationCycle(plant);
}

void BM_PlantModelSecond(benchmark::State& state) {
  test::FakeServices fake;
  TPlantState plant(fake.Services);
  StartAfresh(plant);
  long cycles = 0;
  for (auto _ : state) {
    if (plant.SimTime >= kSettleTime + kStretch) {
      state.PauseTiming();
      StartAfresh(plant);
      state.ResumeTiming();
    }
    const Extended end = plant.SimTime + 1;
    while (plant.SimTime < end) {
      CalculationCycle(plant);
      ++cycles;
    }
  }
  state.counters["cycles_per_second"] =
      benchmark::Counter(static_cast<double>(cycles) / static_cast<double>(state.iterations()));
  if (!fake.Faults.Reported.empty()) state.SkipWithError("the plant model reported a fault");
}
BENCHMARK(BM_PlantModelSecond)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace
}  // namespace vormel

BENCHMARK_MAIN();
