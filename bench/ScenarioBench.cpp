// Simulated seconds that vormel-sim computes per wall-clock second: an hour from the initial
// state, one CSV row per simulated minute, through the real simulator thread and hand-overs.
#include <benchmark/benchmark.h>

#include <sstream>

#include "core/ControlIntf.h"
#include "tests/fakes/Fakes.h"
#include "tools/vormel-sim/ScenarioRunner.h"

namespace vormel {
namespace {

void BM_ScenarioHour(benchmark::State& state) {
  TScenario scenario;
  scenario.Seconds = 3600;
  scenario.Every = 60;
  for (auto _ : state) {
    std::ostringstream csv;
    scenario.Csv = &csv;
    test::FakeServices fake;
    TControlIntf control(fake.Clock);
    RunScenario(scenario, fake.Services, control);
    benchmark::DoNotOptimize(csv.str().size());
  }
  state.counters["sim_seconds_per_second"] = benchmark::Counter(
      scenario.Seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScenarioHour)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace
}  // namespace vormel

BENCHMARK_MAIN();
