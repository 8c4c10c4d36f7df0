// The instructor's station in the simulator: the commands (save, load, delete, list,
// backtrack, malf, clear), their queue from the instructor's topic or a scenario script to
// the simulator thread, the snapshot files, the backtrack ring and the malfunctions, and the
// texts the instructor's topic publishes. Commands take effect at the end of the simulated
// second in progress (at once while the run is not running), malfunctions in the next
// per-second pass; an instructor command and the operator's commands keep the order in which
// they were given.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "control/UnitState.h"
#include "core/ControlIntf.h"
#include "instructor/Malfunctions.h"
#include "instructor/Snapshot.h"
#include "instructor/SnapshotStore.h"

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
  // The operator commands queued before this one was given: it is carried out after them and
  // before those queued after it.
  std::uint64_t AfterCommand = 0;
};

// The command a text names, its arguments checked; throws EInstructorCommand with the reason.
TInstructorCommand ParseInstructorCommand(std::string_view text);

// What the instructor's topic publishes, lines separated by CR LF.
struct TInstructorTexts {
  std::string Backtrack;     // point (s), simulated time of the point
  std::string Malfunctions;  // name, size, ramp, time left
};

struct TBacktrackSettings {
  double Interval = 60;  // s of simulated time between points
  std::size_t Points = 60;
};

class TInstructor {
 public:
  // The refusals found when commands were carried out that wait to be taken; older ones go.
  static constexpr std::size_t kNoticesKept = 100;

  explicit TInstructor(TSimServices& services, TSnapshotStore store = TSnapshotStore());

  // Before the run: how often the backtrack ring records and how many points it keeps.
  void SetBacktrack(const TBacktrackSettings& settings) { FBacktrack = settings; }
  // Before the run: the operator's command queue whose order instructor commands keep.
  void OrderWith(const TControlIntf& commands) { FCommands = &commands; }

  // Any thread: checks a command against what is known now (snapshot files, run state,
  // backtrack points, malfunctions) and queues it; the reason when it is refused.
  std::optional<std::string> Submit(std::string_view text, bool goesOn = false);
  // Queues a load of a file checked by the caller (the scenario runner's --from).
  void SubmitLoad(std::shared_ptr<const TSnapshotData> snapshot, bool goesOn);

  // Simulator thread, before the operator command of this sequence number acts: carries out
  // the instructor commands given before it, as far as they can be carried out now.
  void CarryOutBefore(std::uint64_t sequence, TUnitState& p, std::uint8_t& state) {
    if (FQueued > 0) CarryOut(sequence - 1, p, state, false);
  }
  // Simulator thread, after every loop pass; atSecond when the pass completed a simulated
  // second and handed it over. Records the backtrack point and carries out what is due.
  // Most passes neither complete a second nor find a command queued: they look at the count,
  // not at the lock, and go no further.
  void Pass(TUnitState& p, std::uint8_t& state, bool atSecond) {
    FRunState = state;
    if (atSecond || FQueued > 0) PassWithWork(p, state, atSecond);
  }
  // Simulator thread: a new run starts afresh.
  void Reset(TUnitState& p);
  TMalfunctions& Malfunctions() { return FMalfunctions; }

  // Any thread.
  TInstructorTexts Texts() const;
  // Any thread: grows whenever a text of Texts() changes, a notice waits, or a command may have
  // changed the snapshot folder, so that a publisher can tell without comparing.
  std::uint64_t TextsVersion() const { return FTextsVersion.load(std::memory_order_acquire); }
  // Any thread: the refusals found when commands were carried out, oldest first, each once.
  std::vector<std::string> TakeNotices();
  // Any thread but the simulator's (it reads the folder): one line per stored snapshot, name,
  // simulated time and wall time of saving, tab-separated, by name.
  std::string SnapshotsText() const;
  // Any thread: grows whenever a command may have changed the snapshot folder (save, delete,
  // list), so that SnapshotsText is read again.
  std::uint64_t SnapshotsVersion() const {
    return FSnapshotsVersion.load(std::memory_order_acquire);
  }

 private:
  struct TPoint {
    double Label = 0;  // s, the multiple of the interval it stands for
    TStateImage Image;
    std::string Text;  // its line of the published list
  };

  void PassWithWork(TUnitState& p, std::uint8_t& state, bool atSecond);
  // Carries out queued commands given after at most `taken` operator commands; those that
  // save, load or backtrack wait for the end of a second while the run is running.
  bool CarryOut(std::uint64_t taken, TUnitState& p, std::uint8_t& state, bool atSecond);
  std::optional<std::string> CheckAgainstNow(TInstructorCommand& command);
  std::optional<std::string> CheckClear(const TInstructorCommand& command) const;
  void Queue(TInstructorCommand command);
  bool OperatorCommandsWaiting() const;
  void Execute(const TInstructorCommand& command, TUnitState& p, std::uint8_t& state);
  void Save(const TInstructorCommand& command, TUnitState& p);
  void Load(const TInstructorCommand& command, TUnitState& p, std::uint8_t& state);
  void Backtrack(const TInstructorCommand& command, TUnitState& p, std::uint8_t& state);
  // True when a point was recorded.
  bool RecordPoint(TUnitState& p);
  void Refuse(const TInstructorCommand& command, const std::string& reason);
  void Publish();
  // The latest point at or before t, null when there is none.
  const TPoint* PointAt(double t) const;

  TSimServices& FServices;
  const TSnapshotStore FStore;
  TBacktrackSettings FBacktrack;
  const TControlIntf* FCommands = nullptr;
  TMalfunctions FMalfunctions;
  std::deque<TPoint> FPoints;
  double FLastLabel = 0;
  bool FMalfunctionsShown = false;  // the published text lists a malfunction
  std::atomic<std::uint8_t> FRunState{0};

  mutable std::mutex FMutex;  // guards the queue, the texts and what Submit checks against
  std::deque<TInstructorCommand> FQueue;
  std::atomic<std::size_t> FQueued{0};  // FQueue's length, read without the lock
  TInstructorTexts FTexts;
  std::vector<std::string> FNotices;
  std::atomic<std::uint64_t> FTextsVersion{0};
  std::atomic<std::uint64_t> FSnapshotsVersion{0};
  std::vector<double> FPointLabels;
  std::vector<TMalfunction> FSet;  // the malfunctions set and not being cleared, for Submit
};

}  // namespace vormel
