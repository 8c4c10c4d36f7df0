// The instructor's station in the simulator: the commands (save, load, delete, list,
// backtrack, malf, clear), their queue from the instructor's topic or a scenario script to
// the simulator thread, the snapshot files, the backtrack ring and the malfunctions, and the
// texts the instructor's topic publishes. Commands take effect at the end of the simulated
// second in progress (at once while the run is not running), malfunctions in the next
// per-second pass.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "instructor/Malfunctions.h"
#include "instructor/Snapshot.h"
#include "instructor/SnapshotStore.h"
#include "plant/PlantState.h"

namespace vormel {

class EInstructorCommand : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TInstructorCommand {
  enum TKind : std::uint8_t { Save, Load, Delete, List, Backtrack, Malf, Clear };
  TKind Kind = List;
  std::string Text;          // as given
  std::string Name;          // the snapshot, or the malfunction
  double Time = 0;           // backtrack: s of simulated time
  TMalfunction Malfunction;  // malf
  std::optional<int> Group;  // clear rod-stuck G
  // load: the snapshot as read and checked when the command was given
  std::shared_ptr<const TSnapshotData> Snapshot;
  // After a load or a backtrack the run goes on instead of pausing (scenario scripts).
  bool GoesOn = false;
};

// The command a text names, its arguments checked; throws EInstructorCommand with the reason.
TInstructorCommand ParseInstructorCommand(std::string_view text);

// What the instructor's topic publishes, lines separated by CR LF.
struct TInstructorTexts {
  std::string Snapshots;     // name, simulated time, wall time of saving
  std::string Backtrack;     // point (s), simulated time of the point
  std::string Malfunctions;  // name, size, ramp, time left
};

struct TBacktrackSettings {
  double Interval = 60;  // s of simulated time between points
  std::size_t Points = 60;
};

class TInstructor {
 public:
  explicit TInstructor(TSimServices& services, TSnapshotStore store = TSnapshotStore());

  // Before the run: how often the backtrack ring records and how many points it keeps.
  void SetBacktrack(const TBacktrackSettings& settings) { FBacktrack = settings; }
  // Where refusals found when a command is carried out are told besides the logs.
  void SetNoticeSink(std::function<void(const std::string&)> sink) { FNotice = std::move(sink); }

  // Any thread: checks a command against what is known now (snapshot files, run state,
  // backtrack points) and queues it; the reason when it is refused.
  std::optional<std::string> Submit(std::string_view text, bool goesOn = false);
  // Queues a load of a file checked by the caller (the scenario runner's --from).
  void SubmitLoad(std::shared_ptr<const TSnapshotData> snapshot, bool goesOn);

  // Simulator thread, after every loop pass; atSecond when the pass completed a simulated
  // second and handed it over. Records the backtrack point and carries out what is due.
  // Most passes neither complete a second nor find a command queued: they look at the count,
  // not at the lock, and go no further.
  void Pass(TPlantState& p, std::uint8_t& state, bool atSecond) {
    FRunState = state;
    if (atSecond || FQueued > 0) PassWithWork(p, state, atSecond);
  }
  // Simulator thread: a new run starts afresh.
  void Reset(TPlantState& p);
  TMalfunctions& Malfunctions() { return FMalfunctions; }

  // Any thread.
  TInstructorTexts Texts() const;
  // Any thread: grows whenever a text of Texts() changes, so that a publisher can tell without
  // comparing them.
  std::uint64_t TextsVersion() const { return FTextsVersion.load(std::memory_order_acquire); }

 private:
  struct TPoint {
    double Label = 0;  // s, the multiple of the interval it stands for
    TStateImage Image;
    std::string Text;  // its line of the published list
  };

  void PassWithWork(TPlantState& p, std::uint8_t& state, bool atSecond);
  void Execute(const TInstructorCommand& command, TPlantState& p, std::uint8_t& state);
  void Save(const TInstructorCommand& command, TPlantState& p);
  void Load(const TInstructorCommand& command, TPlantState& p, std::uint8_t& state);
  void Backtrack(const TInstructorCommand& command, TPlantState& p, std::uint8_t& state);
  // True when a point was recorded.
  bool RecordPoint(TPlantState& p);
  void Refuse(const TInstructorCommand& command, const std::string& reason);
  void Publish(bool snapshots);
  // The latest point at or before t, null when there is none.
  const TPoint* PointAt(double t) const;

  TSimServices& FServices;
  TSnapshotStore FStore;
  TBacktrackSettings FBacktrack;
  std::function<void(const std::string&)> FNotice;
  TMalfunctions FMalfunctions;
  std::deque<TPoint> FPoints;
  double FLastLabel = 0;
  bool FMalfunctionsShown = false;  // the published text lists a malfunction
  std::atomic<std::uint8_t> FRunState{0};

  mutable std::mutex FMutex;  // guards the queue and the texts
  std::deque<TInstructorCommand> FQueue;
  std::atomic<std::size_t> FQueued{0};  // FQueue's length, read without the lock
  TInstructorTexts FTexts;
  std::atomic<std::uint64_t> FTextsVersion{0};
  std::vector<double> FPointLabels;  // for Submit's check, under FMutex
};

}  // namespace vormel
