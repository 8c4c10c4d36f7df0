// One simulated second of the plant model at the full-power steady state: the primary and
// secondary circuit steps, as many cycles as the step-size control takes to complete it.
#include <benchmark/benchmark.h>

#include "plant/InitialState.h"
#include "plant/Reactor.h"
#include "plant/SecondaryCircuit.h"
#include "tests/fakes/Fakes.h"

namespace vormel {
namespace {

void BM_PlantModelSecond(benchmark::State& state) {
  test::FakeServices fake;
  TPlantState plant(fake.Services);
  InitPlant(plant);
  // Let the step-size control settle into its steady rhythm first.
  while (plant.SimTime < 60) {
    PO_Vypocet(plant);
    SO_Vypocet(plant);
  }
  long cycles = 0;
  for (auto _ : state) {
    const Extended end = plant.SimTime + 1;
    while (plant.SimTime < end) {
      PO_Vypocet(plant);
      SO_Vypocet(plant);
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
