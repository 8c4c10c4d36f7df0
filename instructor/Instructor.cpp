#include "instructor/Instructor.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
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
    throw EInstructorCommand(what + " must be a number >= 0, got \"" + text + "\"");
  }
  return value;
}

std::int32_t WholeNumber(const std::string& text, const std::string& what) {
  const double value = Number(text, what);
  if (value != std::floor(value) || value > 86400) {
    throw EInstructorCommand(what + " must be a whole number of seconds 0..86400, got \"" + text +
                             "\"");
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
    if (words.size() > 2) {
      const double group = Number(words[2], "the rod group");
      if (command.Name != "rod-stuck" || group != std::floor(group) || group < 1 || group > 5) {
        throw EInstructorCommand("expected \"clear NAME\" or \"clear rod-stuck G\" (G 1..5)");
      }
      command.Group = static_cast<int>(group);
    }
  } else {
    throw EInstructorCommand("unknown command \"" + verb + "\"; " + kUsage);
  }
  return command;
}

TInstructor::TInstructor(TSimServices& services, TSnapshotStore store)
    : FServices(services), FStore(std::move(store)) {
  Publish(true);
}

std::optional<std::string> TInstructor::Submit(std::string_view text, bool goesOn) {
  TInstructorCommand command;
  try {
    command = ParseInstructorCommand(text);
    command.GoesOn = goesOn;
    switch (command.Kind) {
      case TInstructorCommand::Load:
        if (!goesOn && FRunState == rsRunning) {
          return "a snapshot is loaded only while the run is paused or stopped";
        }
        command.Snapshot = std::make_shared<const TSnapshotData>(
            ParseSnapshot(ReadSnapshotFile(FStore.PathOf(command.Name))));
        break;
      case TInstructorCommand::Delete:
        if (!FStore.Exists(command.Name)) return "no snapshot named " + command.Name;
        break;
      case TInstructorCommand::Backtrack: {
        const std::lock_guard lock(FMutex);
        bool any = false;
        for (const double label : FPointLabels)
          any = any || label <= command.Time;
        // A script's backtrack may name a point that is still to be recorded.
        if (!any && !goesOn) {
          return "no backtrack point at or before " + Label(command.Time) + " s";
        }
        break;
      }
      default:
        break;
    }
  } catch (const std::exception& e) {
    return e.what();
  }
  const std::lock_guard lock(FMutex);
  FQueue.push_back(std::move(command));
  ++FQueued;
  return std::nullopt;
}

void TInstructor::SubmitLoad(std::shared_ptr<const TSnapshotData> snapshot, bool goesOn) {
  TInstructorCommand command;
  command.Kind = TInstructorCommand::Load;
  command.Name = snapshot->Name;
  command.Text = "load " + snapshot->Name;
  command.Snapshot = std::move(snapshot);
  command.GoesOn = goesOn;
  const std::lock_guard lock(FMutex);
  FQueue.push_back(std::move(command));
  ++FQueued;
}

void TInstructor::PassWithWork(TPlantState& p, std::uint8_t& state, bool atSecond) {
  bool changed = atSecond && state == rsRunning && RecordPoint(p);
  while (FQueued > 0) {
    TInstructorCommand command;
    {
      const std::lock_guard lock(FMutex);
      if (NeedsSecondEnd(FQueue.front().Kind) && state == rsRunning && !atSecond) break;
      command = std::move(FQueue.front());
      FQueue.pop_front();
      --FQueued;
    }
    Execute(command, p, state);
    FRunState = state;
  }
  // The malfunctions' time left changes every second while any is set.
  changed = changed || (atSecond && (!FMalfunctions.Active.empty() || FMalfunctionsShown));
  if (changed) Publish(false);
}

void TInstructor::Reset(TPlantState& p) {
  FMalfunctions.Reset(p);
  FPoints.clear();
  FLastLabel = 0;
  Publish(false);
}

TInstructorTexts TInstructor::Texts() const {
  const std::lock_guard lock(FMutex);
  return FTexts;
}

void TInstructor::Execute(const TInstructorCommand& command, TPlantState& p, std::uint8_t& state) {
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
  Publish(command.Kind != TInstructorCommand::Malf && command.Kind != TInstructorCommand::Clear);
}

void TInstructor::Save(const TInstructorCommand& command, TPlantState& p) {
  const std::string saved = FormatDateTime("yyyy-mm-dd hh:nn:ss", FServices.Clock.Now());
  FStore.Write(command.Name, SnapshotText(p, FMalfunctions, command.Name, saved));
  FServices.Log.WriteLog("Snapshot saved: " + command.Name + " at " + Seconds(p.SimTime) + " s");
}

void TInstructor::Load(const TInstructorCommand& command, TPlantState& p, std::uint8_t& state) {
  if (state == rsRunning && !command.GoesOn) {
    Refuse(command, "a snapshot is loaded only while the run is paused or stopped");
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

void TInstructor::Backtrack(const TInstructorCommand& command, TPlantState& p,
                            std::uint8_t& state) {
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

bool TInstructor::RecordPoint(TPlantState& p) {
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

void TInstructor::Refuse(const TInstructorCommand& command, const std::string& reason) {
  const std::string text =
      "Instructor command refused: " + LoggedText(command.Text) + ": " + LoggedText(reason);
  FServices.Log.WriteLog(text);
  FServices.Log.WriteErrorLog(text);
  if (FNotice) FNotice(text);
}

void TInstructor::Publish(bool snapshots) {
  std::string points;
  std::vector<double> labels;
  for (const TPoint& point : FPoints) {
    if (!points.empty()) points += "\r\n";
    points += point.Text;
    labels.push_back(point.Label);
  }
  std::string list;
  if (snapshots) {
    for (const TSnapshotEntry& entry : FStore.List()) {
      if (!list.empty()) list += "\r\n";
      list += entry.Name + "\t" + entry.SimTime + "\t" + entry.Saved;
    }
  }
  FMalfunctionsShown = !FMalfunctions.Active.empty();
  std::string malfunctions = FMalfunctions.Describe();
  const std::lock_guard lock(FMutex);
  const bool changed = FTexts.Backtrack != points || FTexts.Malfunctions != malfunctions ||
                       (snapshots && FTexts.Snapshots != list);
  FTexts.Backtrack = std::move(points);
  FTexts.Malfunctions = std::move(malfunctions);
  if (snapshots) FTexts.Snapshots = std::move(list);
  FPointLabels = std::move(labels);
  if (changed) FTextsVersion.fetch_add(1, std::memory_order_release);
}

}  // namespace vormel
