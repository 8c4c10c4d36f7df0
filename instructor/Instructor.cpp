#include "instructor/Instructor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

#include "core/DateTime.h"
#include "core/InterfaceBlocks.h"
#include "support/TextUtils.h"

namespace vormel {
namespace {

constexpr const char* kUsage =
    "commands: save NAME, load NAME, delete NAME, list, backtrack T, "
    "malf NAME SIZE [RAMP_S] [DELAY_S], clear NAME";

std::vector<std::string> Words(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::vector<std::string> words;
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

double Number(const std::string& text, const std::string& what) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0) {
    throw EInstructorCommand(what + " must be a number >= 0, got " + Quoted(text));
  }
  return value;
}

std::int32_t WholeNumber(const std::string& text, const std::string& what) {
  const double value = Number(text, what);
  if (value != std::floor(value) || value > 86400) {
    throw EInstructorCommand(what + " must be a whole number of seconds 0..86400, got " +
                             Quoted(text));
  }
  return static_cast<std::int32_t>(value);
}

void Arguments(const std::vector<std::string>& words, std::size_t least, std::size_t most,
               const char* form) {
  if (words.size() < least + 1 || words.size() > most + 1) {
    throw EInstructorCommand(std::string("expected \"") + form + "\"");
  }
}

std::string Seconds(double t) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", t);
  return text;
}

std::string Label(double t) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", t);
  return text;
}

bool NeedsSecondEnd(TInstructorCommand::TKind kind) {
  return kind == TInstructorCommand::Save || kind == TInstructorCommand::Load ||
         kind == TInstructorCommand::Backtrack;
}

// Whether a command changes the malfunctions in a way that cannot be foreseen when it is given.
bool ReplacesMalfunctions(TInstructorCommand::TKind kind) {
  return kind == TInstructorCommand::Load || kind == TInstructorCommand::Backtrack;
}

constexpr const char* kLoadWhileRunning =
    "a snapshot is loaded only while the run is paused or stopped";

}  // namespace

TInstructorCommand ParseInstructorCommand(std::string_view text) {
  const std::vector<std::string> words = Words(text);
  if (words.empty()) throw EInstructorCommand(std::string("empty command; ") + kUsage);
  TInstructorCommand command;
  command.Text = std::string(text);
  const std::string& verb = words[0];
  if (verb == "save" || verb == "load" || verb == "delete") {
    Arguments(words, 1, 1, (verb + " NAME").c_str());
    if (const auto reason = CheckSnapshotName(words[1])) throw EInstructorCommand(*reason);
    command.Kind = verb == "save"   ? TInstructorCommand::Save
                   : verb == "load" ? TInstructorCommand::Load
                                    : TInstructorCommand::Delete;
    command.Name = words[1];
  } else if (verb == "list") {
    Arguments(words, 0, 0, "list");
    command.Kind = TInstructorCommand::List;
  } else if (verb == "backtrack") {
    Arguments(words, 1, 1, "backtrack T");
    command.Kind = TInstructorCommand::Backtrack;
    command.Time = Number(words[1], "the time T");
  } else if (verb == "malf") {
    Arguments(words, 1, 4, "malf NAME SIZE [RAMP_S] [DELAY_S]");
    command.Kind = TInstructorCommand::Malf;
    TMalfunction& m = command.Malfunction;
    m.Name = command.Name = words[1];
    if (words.size() > 2) m.Size = Number(words[2], "SIZE");
    if (words.size() > 3) m.Ramp = Number(words[3], "RAMP_S");
    if (words.size() > 4) m.Delay = WholeNumber(words[4], "DELAY_S");
    const TMalfunctionArguments arguments = MalfunctionArguments(m.Name);
    const std::size_t given = words.size() - 2;
    if (arguments == TMalfunctionArguments::Size && given == 0) {
      throw EInstructorCommand(m.Name + " needs a size");
    }
    if (arguments == TMalfunctionArguments::Group && given != 1) {
      throw EInstructorCommand("expected \"malf rod-stuck G\"");
    }
    if (arguments == TMalfunctionArguments::None && given > 0) {
      throw EInstructorCommand(m.Name + " takes no size");
    }
    if (const auto reason = CheckMalfunction(m)) throw EInstructorCommand(*reason);
  } else if (verb == "clear") {
    Arguments(words, 1, 2, "clear NAME");
    command.Kind = TInstructorCommand::Clear;
    command.Name = words[1];
    if (const auto reason = CheckMalfunctionName(command.Name)) throw EInstructorCommand(*reason);
    if (words.size() > 2) {
      const double group = Number(words[2], "the rod group");
      if (command.Name != "rod-stuck" || group != std::floor(group) || group < 1 || group > 5) {
        throw EInstructorCommand("expected \"clear NAME\" or \"clear rod-stuck G\" (G 1..5)");
      }
      command.Group = static_cast<int>(group);
    }
  } else {
    throw EInstructorCommand("unknown command " + Quoted(verb) + "; " + kUsage);
  }
  return command;
}

TInstructor::TInstructor(TSimServices& services, TSnapshotStore store)
    : FServices(services), FStore(std::move(store)) {}

std::optional<std::string> TInstructor::Submit(std::string_view text, bool goesOn) {
  TInstructorCommand command;
  try {
    command = ParseInstructorCommand(text);
    command.GoesOn = goesOn;
    if (auto refusal = CheckAgainstNow(command)) return refusal;
  } catch (const std::exception& e) {
    return e.what();
  }
  Queue(std::move(command));
  return std::nullopt;
}

// What can be known when the command is given: a load of a file that is no usable snapshot, a
// load while running, a delete of nothing, a backtrack before the first point, a clear of a
// malfunction that is not set. Throws what the snapshot files throw.
std::optional<std::string> TInstructor::CheckAgainstNow(TInstructorCommand& command) {
  switch (command.Kind) {
    case TInstructorCommand::Load:
      // An operator command still queued (a Pause) acts before the load: the load is then
      // checked when it comes due.
      if (!command.GoesOn && FRunState == rsRunning && !OperatorCommandsWaiting()) {
        return kLoadWhileRunning;
      }
      command.Snapshot = std::make_shared<const TSnapshotData>(
          ParseSnapshot(ReadSnapshotFile(FStore.PathOf(command.Name))));
      return std::nullopt;
    case TInstructorCommand::Delete:
      if (!FStore.Exists(command.Name)) return "no snapshot named " + command.Name;
      return std::nullopt;
    case TInstructorCommand::Backtrack: {
      const std::lock_guard lock(FMutex);
      const bool any = std::any_of(FPointLabels.begin(), FPointLabels.end(),
                                   [&](double label) { return label <= command.Time; });
      // A script's backtrack may name a point that is still to be recorded.
      if (!any && !command.GoesOn) {
        return "no backtrack point at or before " + Label(command.Time) + " s";
      }
      return std::nullopt;
    }
    case TInstructorCommand::Clear: {
      const std::lock_guard lock(FMutex);
      return CheckClear(command);
    }
    default:
      return std::nullopt;
  }
}

// Under FMutex: whether the malfunction will be set when the clear comes to be carried out,
// from those set now and the commands queued before it. After a queued load or backtrack that
// cannot be told; the clear is then checked when it is carried out.
std::optional<std::string> TInstructor::CheckClear(const TInstructorCommand& command) const {
  std::vector<TMalfunction> set = FSet;
  for (const TInstructorCommand& queued : FQueue) {
    if (ReplacesMalfunctions(queued.Kind)) return std::nullopt;
    if (queued.Kind == TInstructorCommand::Malf) {
      std::erase_if(set, [&](const TMalfunction& m) { return Replaces(queued.Malfunction, m); });
      set.push_back(queued.Malfunction);
    }
    if (queued.Kind == TInstructorCommand::Clear) {
      std::erase_if(set,
                    [&](const TMalfunction& m) { return ClearedBy(m, queued.Name, queued.Group); });
    }
  }
  const auto cleared = [&](const TMalfunction& m) {
    return ClearedBy(m, command.Name, command.Group);
  };
  if (std::any_of(set.begin(), set.end(), cleared)) return std::nullopt;
  return NotSetReason(command.Name, command.Group);
}

void TInstructor::SubmitLoad(std::shared_ptr<const TSnapshotData> snapshot, bool goesOn) {
  TInstructorCommand command;
  command.Kind = TInstructorCommand::Load;
  command.Name = LoggedText(snapshot->Name);
  command.Text = "load " + command.Name;
  command.Snapshot = std::move(snapshot);
  command.GoesOn = goesOn;
  Queue(std::move(command));
}

bool TInstructor::OperatorCommandsWaiting() const {
  return FCommands && FCommands->TakenCommands() < FCommands->PostedCommands();
}

void TInstructor::Queue(TInstructorCommand command) {
  const std::lock_guard lock(FMutex);
  command.AfterCommand = FCommands ? FCommands->PostedCommands() : 0;
  FQueue.push_back(std::move(command));
  ++FQueued;
}

void TInstructor::PassWithWork(TUnitState& p, std::uint8_t& state, bool atSecond) {
  bool changed = atSecond && state == rsRunning && RecordPoint(p);
  const std::uint64_t taken =
      FCommands ? FCommands->TakenCommands() : std::numeric_limits<std::uint64_t>::max();
  changed = CarryOut(taken, p, state, atSecond) || changed;
  // The malfunctions' time left changes every second while any is set.
  changed = changed || (atSecond && (!FMalfunctions.Active.empty() || FMalfunctionsShown));
  if (changed) Publish();
}

bool TInstructor::CarryOut(std::uint64_t taken, TUnitState& p, std::uint8_t& state, bool atSecond) {
  bool any = false;
  while (FQueued > 0) {
    TInstructorCommand command;
    {
      const std::lock_guard lock(FMutex);
      const TInstructorCommand& next = FQueue.front();
      if (next.AfterCommand > taken) break;
      if (NeedsSecondEnd(next.Kind) && state == rsRunning && !atSecond) break;
      command = std::move(FQueue.front());
      FQueue.pop_front();
      --FQueued;
    }
    Execute(command, p, state);
    FRunState = state;
    any = true;
  }
  return any;
}

void TInstructor::Reset(TUnitState& p) {
  FMalfunctions.Reset(p);
  FPoints.clear();
  FLastLabel = 0;
  Publish();
}

TInstructorTexts TInstructor::Texts() const {
  const std::lock_guard lock(FMutex);
  return FTexts;
}

std::vector<std::string> TInstructor::TakeNotices() {
  const std::lock_guard lock(FMutex);
  return std::exchange(FNotices, {});
}

std::string TInstructor::SnapshotsText() const {
  std::string list;
  for (const TSnapshotEntry& entry : FStore.List()) {
    if (!list.empty()) list += "\r\n";
    list += entry.Name + "\t" + entry.SimTime + "\t" + entry.Saved;
  }
  return list;
}

void TInstructor::Execute(const TInstructorCommand& command, TUnitState& p, std::uint8_t& state) {
  TLogSink& log = FServices.Log;
  try {
    switch (command.Kind) {
      case TInstructorCommand::Save:
        Save(command, p);
        break;
      case TInstructorCommand::Load:
        Load(command, p, state);
        break;
      case TInstructorCommand::Delete:
        FStore.Remove(command.Name);
        log.WriteLog("Snapshot deleted: " + command.Name);
        break;
      case TInstructorCommand::List:
        break;
      case TInstructorCommand::Backtrack:
        Backtrack(command, p, state);
        break;
      case TInstructorCommand::Malf:
        FMalfunctions.Set(command.Malfunction);
        log.WriteLog("Malfunction set: " + LoggedText(command.Text));
        break;
      case TInstructorCommand::Clear:
        if (const auto reason = FMalfunctions.Clear(command.Name, command.Group)) {
          Refuse(command, *reason);
        }
        break;
    }
  } catch (const std::exception& e) {
    Refuse(command, e.what());
  }
  // A save, a delete or a list may have changed the folder: its listing is read again where the
  // topic is published, never here.
  if (command.Kind == TInstructorCommand::Save || command.Kind == TInstructorCommand::Delete ||
      command.Kind == TInstructorCommand::List) {
    FSnapshotsVersion.fetch_add(1, std::memory_order_release);
    FTextsVersion.fetch_add(1, std::memory_order_release);
  }
  Publish();
}

void TInstructor::Save(const TInstructorCommand& command, TUnitState& p) {
  const std::string saved = FormatDateTime("yyyy-mm-dd hh:nn:ss", FServices.Clock.Now());
  FStore.Write(command.Name, SnapshotText(p, FMalfunctions, command.Name, saved));
  FServices.Log.WriteLog("Snapshot saved: " + command.Name + " at " + Seconds(p.SimTime) + " s");
}

void TInstructor::Load(const TInstructorCommand& command, TUnitState& p, std::uint8_t& state) {
  if (state == rsRunning && !command.GoesOn) {
    Refuse(command, kLoadWhileRunning);
    return;
  }
  ApplySnapshot(*command.Snapshot, p, FMalfunctions);
  FPoints.clear();
  FLastLabel =
      std::floor(static_cast<double>(p.SimTime) / FBacktrack.Interval) * FBacktrack.Interval;
  state = command.GoesOn ? rsRunning : rsPaused;
  FServices.Log.WriteLog("Snapshot loaded: " + command.Name + ", simulated time " +
                         Seconds(p.SimTime) + " s");
}

void TInstructor::Backtrack(const TInstructorCommand& command, TUnitState& p, std::uint8_t& state) {
  const TPoint* point = PointAt(command.Time);
  if (!point) {
    Refuse(command, "no backtrack point at or before " + Label(command.Time) + " s");
    return;
  }
  RestoreState(point->Image, p, FMalfunctions);
  FLastLabel = point->Label;
  // What came after the point is a history that no longer happened.
  while (!FPoints.empty() && FPoints.back().Label > FLastLabel)
    FPoints.pop_back();
  state = command.GoesOn ? rsRunning : rsPaused;
  FServices.Log.WriteLog("Backtrack to " + Label(FLastLabel) + " s, simulated time " +
                         Seconds(p.SimTime) + " s");
}

bool TInstructor::RecordPoint(TUnitState& p) {
  const double interval = FBacktrack.Interval;
  const double label = std::floor(static_cast<double>(p.SimTime) / interval) * interval;
  if (label <= FLastLabel || FBacktrack.Points == 0) return false;
  FLastLabel = label;
  TStateImage image = CaptureState(p, FMalfunctions);
  std::string text = Label(label) + "\t" + Seconds(image.SimTime);
  FPoints.push_back(TPoint{label, std::move(image), std::move(text)});
  while (FPoints.size() > FBacktrack.Points)
    FPoints.pop_front();
  return true;
}

const TInstructor::TPoint* TInstructor::PointAt(double t) const {
  const TPoint* found = nullptr;
  for (const TPoint& point : FPoints) {
    if (point.Label <= t) found = &point;
  }
  return found;
}

// A command refused only when it was carried out: in the run log and the error log, and a
// notice for the instructor (the topic publishes it, a script run tells it).
void TInstructor::Refuse(const TInstructorCommand& command, const std::string& reason) {
  const std::string text =
      "Instructor command refused: " + LoggedText(command.Text) + ": " + reason;
  FServices.Log.WriteLog(text);
  FServices.Log.WriteErrorLog(text);
  const std::lock_guard lock(FMutex);
  FNotices.push_back(text);
  if (FNotices.size() > kNoticesKept) FNotices.erase(FNotices.begin());
  FTextsVersion.fetch_add(1, std::memory_order_release);
}

void TInstructor::Publish() {
  std::string points;
  std::vector<double> labels;
  for (const TPoint& point : FPoints) {
    if (!points.empty()) points += "\r\n";
    points += point.Text;
    labels.push_back(point.Label);
  }
  std::vector<TMalfunction> set;
  for (const TMalfunction& m : FMalfunctions.Active) {
    if (!m.Clearing) set.push_back(m);
  }
  std::string malfunctions = FMalfunctions.Describe();
  FMalfunctionsShown = !FMalfunctions.Active.empty();
  const std::lock_guard lock(FMutex);
  const bool changed = FTexts.Backtrack != points || FTexts.Malfunctions != malfunctions;
  FTexts.Backtrack = std::move(points);
  FTexts.Malfunctions = std::move(malfunctions);
  FPointLabels = std::move(labels);
  FSet = std::move(set);
  if (changed) FTextsVersion.fetch_add(1, std::memory_order_release);
}

}  // namespace vormel
