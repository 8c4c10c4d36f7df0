#include "plant/Cerpadla.h"

#include "core/CheckedMath.h"

namespace vormel {

void TCerpadla::Init(std::uint8_t running, std::uint8_t nominal, std::uint8_t count,
                     Extended runTime) {
  Running = running;
  Nominal = nominal;
  Count = count;
  RunTime = runTime;
  Share = Div(1, nominal);
  Pumps.assign(count, TPump{});
  for (std::uint8_t i = 0; i < running && i < count; ++i)
    Pumps[i].State = psRunning;
}

void TCerpadla::StartOne(Extended simTime) {
  if (Running >= Count) return;
  for (TPump& pump : Pumps) {
    if (pump.State == psStopped) {
      pump.State = psStarting;
      pump.ChangeTime = simTime;
      ++Running;
      return;
    }
  }
}

void TCerpadla::Stop(bool all, Extended simTime) {
  if (Running == 0) return;
  for (TPump& pump : Pumps) {
    if (pump.State == psRunning) {
      pump.ChangeTime = simTime;
    } else if (pump.State == psStarting) {
      // Run down from the point the run-up had reached.
      pump.ChangeTime = 2 * simTime - RunTime - pump.ChangeTime;
    } else {
      continue;
    }
    pump.State = psStopping;
    --Running;
    if (!all) return;
  }
}

Extended TCerpadla::FractionFrom(std::vector<TPump>::iterator first, Extended simTime,
                                 Extended sum) {
  for (auto pump = first; pump != Pumps.end(); ++pump) {
    if (pump->State == psRunning) {
      sum += Share;
    } else if (pump->State != psStopped) {
      sum = AddRunningUpOrDown(*pump, simTime, sum);
    }
  }
  return sum;
}

Extended TCerpadla::AddRunningUpOrDown(TPump& pump, Extended simTime, Extended sum) const {
  const Extended elapsed = simTime - pump.ChangeTime;  // into the run-up or run-down
  if (pump.State == psStarting) {
    if (elapsed <= RunTime) return sum + Div(Sqrt(Div(elapsed, RunTime)), Nominal);
    pump.State = psRunning;
    return sum + Share;
  }
  if (elapsed <= RunTime) return sum + Div(1 - Sqrt(Div(elapsed, RunTime)), Nominal);
  pump.State = psStopped;
  return sum;
}

}  // namespace vormel
