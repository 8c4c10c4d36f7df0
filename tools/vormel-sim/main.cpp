// vormel-sim: runs the simulator headless from the initial state or a snapshot, with timed
// operator and instructor commands from a script, and writes what a front end would have seen: one
// CSV row per simulated second and the server messages.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "core/Clock.h"
#include "core/ControlIntf.h"
#include "engine/CalcExceptionReporter.h"
#include "instructor/SnapshotStore.h"
#include "publication/Description.h"
#include "support/Announcements.h"
#include "support/FileLocations.h"
#include "support/LogFiles.h"
#include "support/TextUtils.h"
#include "support/Version.h"
#include "support/WavePlayer.h"
#include "tools/vormel-sim/ScenarioRunner.h"

namespace {

using namespace vormel;

// The manual page is made from this text.
constexpr const char* kUsage =
    "Usage: vormel-sim [--seconds N] [--script FILE] [--csv FILE|-] [--messages FILE|-]\n"
    "                  [--every K] [--from NAME|PATH] [--backtrack-every S]\n"
    "  or:  vormel-sim --schema\n"
    "  or:  vormel-sim --help | --version\n"
    "Runs the simulator of the Vormel training simulator headless from the full-power initial\n"
    "state or a snapshot, with timed operator and instructor commands from a script, as fast\n"
    "as it computes, and writes what a front end would have seen: one CSV row per simulated\n"
    "second and the operator messages. Two runs of the same script give identical files.\n"
    "\n"
    "Options:\n"
    "  --seconds N        stop after the first simulated second at or after N s (default 60;\n"
    "                     at most 31536000, one simulated year)\n"
    "  --script FILE      timed commands: \"<seconds> <command-number>\" or\n"
    "                     \"<seconds> @<instructor command>\" per line\n"
    "  --csv FILE|-       the trajectory, one row per simulated second (default: standard\n"
    "                     output)\n"
    "  --messages FILE|-  the server messages (default: not written)\n"
    "  --every K          write only every K-th row; the first and the last always (default 1)\n"
    "  --schema           write the description of what the server publishes and accepts\n"
    "                     (items and lines, scales, bands, limits, equipment, commands and\n"
    "                     messages, in Czech, English and German) as JSON to standard\n"
    "                     output, and simulate nothing\n"
    "  --from NAME|PATH   start from a stored snapshot or a snapshot file instead of the\n"
    "                     initial state; rows go on at its simulated time\n"
    "  --backtrack-every S  simulated seconds between backtrack points (default 60), kept\n"
    "                     only when the script has a backtrack command\n"
    "  --help             print this help and end\n"
    "  --version          print the version and end\n"
    "\n"
    "Environment:\n"
    "  VORMEL_LOG_DIR     the folder of the log files, over every other choice\n"
    "  XDG_STATE_HOME     the log files of an installed vormel-sim go to\n"
    "                     $XDG_STATE_HOME/vormel (default ~/.local/state/vormel); run from\n"
    "                     the build folder, it logs beside itself\n"
    "  XDG_DATA_HOME      snapshots are in $XDG_DATA_HOME/vormel/snapshots (default\n"
    "                     ~/.local/share/vormel/snapshots)\n"
    "\n"
    "Files:\n"
    "  vormel-sim.LOG     the operator messages of the last run, as the server logs them\n"
    "  vormel-sim.ERR     calculation faults, across all runs\n"
    "\n"
    "Exit status:\n"
    "  0 success, 1 the output could not be written or an instructor command was refused,\n"
    "  2 bad arguments, a bad script line or a snapshot that cannot be used\n";

// The system clock without its sleeps: the run goes as fast as it can be computed. Its
// readings show in no output, only in the log files' stamps, so the coarse reading serves
// (the calculation reads the clock twice a cycle).
class TUnpacedClock final : public TSystemClock {
 public:
  TUnpacedClock() : TSystemClock(TClockReading::Coarse) {}
  void Sleep(std::uint32_t) override {}
};

struct TArguments {
  double Seconds = 60;
  std::string Script;
  std::string Csv = "-";
  std::string Messages;
  int Every = 1;
  bool Schema = false;
  std::string From;
  double BacktrackEvery = 60;
};

// A run ends within one simulated year (about an hour and a half of computing); a mistyped
// exponent (1e12) would otherwise run for ages.
constexpr double kMaxRunSeconds = 365.0 * 24 * 3600;

class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A number of simulated seconds from least to one simulated year.
double ParseSeconds(const std::string& option, const std::string& text, double least) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < least) {
    throw EUsage(option + " needs a number >= " + std::to_string(static_cast<int>(least)) +
                 ", got " + Quoted(text));
  }
  if (value > kMaxRunSeconds) {
    throw EUsage(option + " " + LoggedText(text) +
                 " is past the end of a run: at most one simulated year (" +
                 std::to_string(static_cast<long>(kMaxRunSeconds)) + " s)");
  }
  return value;
}

int ParseEvery(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 1) {
    throw EUsage("--every needs a whole number >= 1, got " + Quoted(text));
  }
  return value;
}

TArguments ParseArguments(int argc, char** argv) {
  TArguments args;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--help" || option == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    if (option == "--version") {
      std::fputs(VersionBanner("vormel-sim").c_str(), stdout);
      std::exit(0);
    }
    if (option.rfind("--", 0) != 0) throw EUsage("unexpected argument " + Quoted(option));
    if (option == "--schema") {
      if (argc != 2) throw EUsage("--schema takes no other option");
      args.Schema = true;
      continue;
    }
    if (option != "--seconds" && option != "--script" && option != "--csv" &&
        option != "--messages" && option != "--every" && option != "--from" &&
        option != "--backtrack-every") {
      throw EUsage("unknown option " + LoggedText(option));
    }
    if (i + 1 >= argc) throw EUsage(option + " needs a value");
    const std::string value = argv[++i];
    if (option == "--seconds") {
      args.Seconds = ParseSeconds(option, value, 0);
    } else if (option == "--script") {
      args.Script = value;
    } else if (option == "--csv") {
      args.Csv = value;
    } else if (option == "--messages") {
      args.Messages = value;
    } else if (option == "--every") {
      args.Every = ParseEvery(value);
    } else if (option == "--from") {
      args.From = value;
    } else if (option == "--backtrack-every") {
      args.BacktrackEvery = ParseSeconds(option, value, 1);
    }
  }
  return args;
}

// Standard output for "-", else the file; null when the file cannot be written.
// A stored snapshot by its name, else a snapshot file by its path.
std::shared_ptr<const TSnapshotData> ReadFrom(const std::string& from) {
  const std::filesystem::path path =
      CheckSnapshotName(from) ? std::filesystem::path(from) : TSnapshotStore().PathOf(from);
  try {
    return std::make_shared<const TSnapshotData>(ParseSnapshot(ReadSnapshotFile(path)));
  } catch (const ESnapshotError& e) {
    throw EUsage("cannot start from " + Quoted(from) + ": " + e.what());
  }
}

std::ostream* OpenOutput(const std::string& name, std::unique_ptr<std::ofstream>& file) {
  if (name == "-") return &std::cout;
  file = std::make_unique<std::ofstream>(name, std::ios::binary | std::ios::trunc);
  return *file ? file.get() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  TArguments args;
  TScenario scenario;
  std::unique_ptr<std::ofstream> csvFile, messagesFile;
  try {
    args = ParseArguments(argc, argv);
    if (args.Schema) {
      std::cout << DescriptionJson();
      if (!std::cout.flush()) {
        std::fprintf(stderr, "vormel-sim: writing the output failed\n");
        return 1;
      }
      return 0;
    }
    scenario.Seconds = args.Seconds;
    scenario.Every = args.Every;
    scenario.Backtrack.Interval = args.BacktrackEvery;
    scenario.Notices = &std::cerr;
    if (!args.Script.empty()) {
      std::ifstream script(args.Script);
      if (!script) throw EUsage("cannot read the script " + Quoted(args.Script));
      try {
        scenario.Script = ParseScript(script);
      } catch (const EScriptError& e) {
        throw EUsage(LoggedText(args.Script) + ": " + e.what());
      }
      // Opening succeeds on a folder too; only the reading fails.
      if (script.bad()) throw EUsage("cannot read the script " + Quoted(args.Script));
    }
    if (!args.From.empty()) scenario.From = ReadFrom(args.From);
    try {
      CheckClears(scenario.Script,
                  scenario.From ? scenario.From->Malfunctions : std::vector<TMalfunction>{});
    } catch (const EScriptError& e) {
      throw EUsage(LoggedText(args.Script) + ": " + e.what());
    }
    scenario.Csv = OpenOutput(args.Csv, csvFile);
    if (!scenario.Csv) throw EUsage("cannot write " + args.Csv);
    if (!args.Messages.empty()) {
      scenario.Messages = OpenOutput(args.Messages, messagesFile);
      if (!scenario.Messages) throw EUsage("cannot write " + args.Messages);
    }
  } catch (const EUsage& e) {
    std::fprintf(stderr, "vormel-sim: %s\n", e.what());
    return 2;
  }

  TUnpacedClock clock;
  const std::string executable = ExecutablePath();
  TLogFiles logs(LogFilesPath(executable), clock);
  logs.PrepareLogFiles();
  TControlIntf control(clock);
  TAlsaWavePlayer player;
  TAnnouncer announcer(control, logs, player, SoundFolder(executable));
  TCalcExceptionReporter faults(logs, announcer);
  TSimServices services{logs, announcer, faults, clock};
  const bool accepted = RunScenario(scenario, services, control);

  for (std::ostream* out : {scenario.Csv, scenario.Messages}) {
    if (out && !out->flush()) {
      std::fprintf(stderr, "vormel-sim: writing the output failed\n");
      return 1;
    }
  }
  return accepted ? 0 : 1;  // a refused instructor command was told on standard error
}
