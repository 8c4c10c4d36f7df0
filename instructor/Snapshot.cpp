#include "instructor/Snapshot.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <type_traits>

#include "instructor/StateFields.h"
#include "plant/InitialState.h"
#include "plant/ModelRange.h"
#include "support/TextUtils.h"

namespace vormel {
namespace {

// A list longer than this is not from this simulator (the longest is the event calendar).
constexpr std::size_t kMaxListLength = 100000;

template <class V>
void VisitMalfunctions(V& v, TMalfunctions& malfunctions) {
  fields::List(v, "Malfunctions", malfunctions.Active, [&](const std::string& e, TMalfunction& m) {
    v(TFieldName{e, ".Name"}, m.Name);
    v(TFieldName{e, ".Size"}, m.Size);
    v(TFieldName{e, ".Ramp"}, m.Ramp);
    v(TFieldName{e, ".Delay"}, m.Delay);
    v(TFieldName{e, ".Passes"}, m.Passes);
    v(TFieldName{e, ".Clearing"}, m.Clearing);
  });
}

template <class V>
void VisitAll(V& v, TUnitState& p, TMalfunctions& m) {
  VisitPlantState(v, p);
  VisitMalfunctions(v, m);
}

std::string HexReal(Extended value) {
  char text[64];
  std::snprintf(text, sizeof text, "%La", value);
  return text;
}

std::string HexDouble(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

class TTextWriter {
 public:
  static constexpr bool Restores = false;
  explicit TTextWriter(std::string& out) : FOut(out) {}

  void operator()(const TFieldName& name, Extended& x) { Line(name, HexReal(x)); }
  void operator()(const TFieldName& name, double& x) { Line(name, HexDouble(x)); }
  void operator()(const TFieldName& name, bool& x) { Line(name, x ? "1" : "0"); }
  void operator()(const TFieldName& name, std::string& x) { Line(name, x); }
  template <class Int>
  requires std::is_integral_v<Int>
  void operator()(const TFieldName& name, Int& x) { Line(name, std::to_string(x)); }

 private:
  void Line(const TFieldName& name, const std::string& value) {
    FOut += name.Prefix;
    FOut += name.Suffix;
    FOut += " = ";
    FOut += value;
    FOut += '\n';
  }
  std::string& FOut;
};

class TTextReader {
 public:
  static constexpr bool Restores = true;
  explicit TTextReader(const TSnapshotData& data) : FData(data) {}

  void operator()(const TFieldName& field, Extended& x) { x = ReadReal(field, std::strtold); }
  void operator()(const TFieldName& field, double& x) { x = ReadReal(field, std::strtod); }
  void operator()(const TFieldName& field, bool& x) {
    const std::string name = field.Text();
    const std::string& text = Take(name);
    if (text != "0" && text != "1") Bad(name, text);
    x = text == "1";
  }
  void operator()(const TFieldName& field, std::string& x) { x = Take(field.Text()); }
  template <class Int>
  requires std::is_integral_v<Int>
  void operator()(const TFieldName& field, Int& x) {
    const std::string name = field.Text();
    const std::string& text = Take(name);
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, x);
    if (ec != std::errc() || ptr != end) Bad(name, text);
    if constexpr (std::is_same_v<Int, std::size_t>) {
      if (x > kMaxListLength) Bad(name, text);
    }
  }

  // Every name of the file must have been read.
  void CheckAllUsed() const {
    for (const auto& [name, value] : FData.Values) {
      if (!FUsed.contains(name)) throw ESnapshotError("unknown quantity " + Quoted(name));
    }
  }

 private:
  // A real as the whole of its text, finite and within what the plant's published values (64-bit
  // reals) can hold: an infinite or NaN quantity would stop the calculation at its first step.
  template <class T>
  T ReadReal(const TFieldName& field, T (*convert)(const char*, char**)) {
    const std::string name = field.Text();
    const std::string& text = Take(name);
    char* end = nullptr;
    const T x = convert(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) Bad(name, text);
    if (!std::isfinite(x)) Bad(name, text, "is not a finite number");
    if (std::fabs(x) > std::numeric_limits<double>::max()) Bad(name, text, "is too large");
    return x;
  }
  const std::string& Take(const std::string& name) {
    const auto it = FData.Values.find(name);
    if (it == FData.Values.end()) throw ESnapshotError("the quantity " + name + " is missing");
    FUsed.insert(name);
    return it->second;
  }
  [[noreturn]] static void Bad(const std::string& name, const std::string& text,
                               const char* what = "is not valid") {
    throw ESnapshotError("the value of " + name + " " + what + ": " + Quoted(text));
  }

  const TSnapshotData& FData;
  std::set<std::string, std::less<>> FUsed;
};

class TImageWriter {
 public:
  static constexpr bool Restores = false;
  explicit TImageWriter(std::vector<unsigned char>& out) : FOut(out) {}

  void operator()(const TFieldName&, std::string& x) {
    std::size_t size = x.size();
    Raw(&size, sizeof size);
    Raw(x.data(), x.size());
  }
  template <class T>
  void operator()(const TFieldName&, T& x) {
    Raw(&x, sizeof x);
  }

 private:
  void Raw(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    FOut.insert(FOut.end(), bytes, bytes + size);
  }
  std::vector<unsigned char>& FOut;
};

class TImageReader {
 public:
  static constexpr bool Restores = true;
  explicit TImageReader(const std::vector<unsigned char>& in) : FIn(in) {}

  void operator()(const TFieldName&, std::string& x) {
    std::size_t size = 0;
    Raw(&size, sizeof size);
    x.assign(reinterpret_cast<const char*>(FIn.data() + FAt), size);
    FAt += size;
  }
  template <class T>
  void operator()(const TFieldName&, T& x) {
    Raw(&x, sizeof x);
  }

 private:
  void Raw(void* data, std::size_t size) {
    std::memcpy(data, FIn.data() + FAt, size);
    FAt += size;
  }
  const std::vector<unsigned char>& FIn;
  std::size_t FAt = 0;
};

std::string Hex32(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// The text up to the next line end, and the position after it; npos when no line end follows.
std::size_t LineEnd(const std::string& text, std::size_t from) {
  return text.find('\n', from);
}

bool SplitLine(const std::string& line, std::string& name, std::string& value) {
  const std::size_t at = line.find(" = ");
  if (at == std::string::npos || at == 0) return false;
  name = line.substr(0, at);
  value = line.substr(at + 3);
  return true;
}

void ApplyValues(const TSnapshotData& data, TUnitState& p, TMalfunctions& m) {
  TTextReader reader(data);
  VisitAll(reader, p, m);
  reader.CheckAllUsed();
  for (const TMalfunction& malfunction : m.Active) {
    if (const auto reason = CheckMalfunction(malfunction)) throw ESnapshotError(*reason);
  }
}

// The simulated time in milliseconds is published as a 64-bit integer.
constexpr Extended kMaxSimTime = 9.2e15L;  // s

std::string Number(Extended value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6Lg", value);
  return text;
}

[[noreturn]] void OutsideRange(const std::string& name, const std::string& value,
                               const std::string& range) {
  throw ESnapshotError("the value of " + name + " is outside the model's range (" + range +
                       "): " + value);
}

template <class T>
void CheckWithin(const std::string& name, T value, T low, T high) {
  if (!(value >= low && value <= high)) {
    OutsideRange(name, Number(value), Number(low) + ".." + Number(high));
  }
}

// An end of a travel or a count of the model: fixed when the plant is built.
template <class T>
void CheckModels(const std::string& name, T value, T model) {
  if (value != model) OutsideRange(name, Number(value), "the model has " + Number(model));
}

void CheckValve(const std::string& name, const TRegulator& loaded, const TRegulator& model) {
  const TRegulatorRecord& valve = loaded.Record();
  const TRegulatorRecord& travel = model.Record();
  CheckModels(name + ".PosMin", valve.PosMin, travel.PosMin);
  CheckModels(name + ".PosMax", valve.PosMax, travel.PosMax);
  CheckWithin(name + ".Position", valve.Position, travel.PosMin, travel.PosMax);
}

void CheckPumps(const std::string& name, const TCerpadla& loaded, const TCerpadla& model) {
  CheckModels(name + ".Count", loaded.Count, model.Count);
  CheckModels(name + ".Nominal", loaded.Nominal, model.Nominal);
  CheckModels(name + ".Pumps.Count", loaded.Pumps.size(), model.Pumps.size());
  CheckWithin<std::uint8_t>(name + ".Running", loaded.Running, 0, model.Count);
  for (std::size_t k = 0; k < loaded.Pumps.size(); ++k) {
    CheckWithin<std::uint8_t>(name + ".Pumps[" + std::to_string(k) + "].State",
                              loaded.Pumps[k].State, psRunning, psStopping);
  }
}

// What the model guards, checked on a loaded state against a plant as the model builds it: the
// model's range, the valves' and rods' travel, the step controls' steps, the pump counts, the
// speed steps and the simulated time. A snapshot beyond them would compute numbers that mean
// nothing, or none at all.
void CheckInModelRange(const TPlantState& loaded, const TPlantState& model) {
  if (const auto breach = FindRangeBreach(loaded)) {
    throw ESnapshotError("the value of " + std::string(breach->Quantity) +
                         " is outside the model's range: " + RangeBreachValue(*breach));
  }
  CheckWithin("SimTime", loaded.SimTime, Extended{0}, kMaxSimTime);
  CheckWithin(std::string("SimulationSpeed"), loaded.SimulationSpeed, kMinSpeed, kMaxSpeed);
  for (std::size_t k = 0; k < loaded.Regulators.size(); ++k) {
    CheckValve("Regulators[" + std::to_string(k) + "]", loaded.Regulators[k], model.Regulators[k]);
  }
  CheckValve("SteamDumpCondRegulator", loaded.SteamDumpCondRegulator, model.SteamDumpCondRegulator);
  CheckValve("TurbineValvePressureRegulator", loaded.TurbineValvePressureRegulator,
             model.TurbineValvePressureRegulator);
  for (std::size_t k = 0; k < loaded.StepControls.size(); ++k) {
    const std::string name = "StepControls[" + std::to_string(k) + "]";
    const TStepControl& step = loaded.StepControls[k];
    CheckModels(name + ".MinStep", step.MinStep, model.StepControls[k].MinStep);
    CheckModels(name + ".MaxStep", step.MaxStep, model.StepControls[k].MaxStep);
    CheckWithin(name + ".Step", step.Step, step.MinStep, step.MaxStep);
  }
  CheckPumps("RcpGroup", loaded.RcpGroup, model.RcpGroup);
  CheckPumps("FeedPumpGroup", loaded.FeedPumpGroup, model.FeedPumpGroup);
  CheckPumps("CondensatePumpGroup", loaded.CondensatePumpGroup, model.CondensatePumpGroup);
  CheckPumps("CoolingPumpGroup", loaded.CoolingPumpGroup, model.CoolingPumpGroup);
  const std::uint8_t rcps = model.RcpGroup.Count;
  CheckWithin<std::uint8_t>("RcpCount", loaded.RcpCount, 0, rcps);
  CheckWithin<std::uint8_t>("RcpCountRef", loaded.RcpCountRef, 0, rcps);
  CheckWithin<std::uint8_t>("RcpCountInitial", loaded.RcpCountInitial, 0, rcps);
  const std::vector<TRodGroup>& groups = loaded.ReactorRegulator.Groups;
  for (std::size_t k = 0; k < groups.size(); ++k) {
    const std::string name = "ReactorRegulator.Groups[" + std::to_string(k) + "]";
    const TRodGroup& rods = model.ReactorRegulator.Groups[k];
    CheckModels(name + ".Id", groups[k].Id, rods.Id);
    CheckModels(name + ".PosMin", groups[k].PosMin, rods.PosMin);
    CheckModels(name + ".PosMax", groups[k].PosMax, rods.PosMax);
    CheckWithin(name + ".Position", groups[k].Position, rods.PosMin, rods.PosMax);
  }
  CheckWithin<std::size_t>("ReactorRegulator.CurrentGroup", loaded.ReactorRegulator.CurrentGroup, 0,
                           groups.size());
}

// A text whose lines end in CR LF (an editor's, a copy through another system) read as the
// LF text it was saved as.
std::string WithLfLineEnds(std::string text) {
  std::size_t to = 0;
  for (std::size_t from = 0; from < text.size(); ++from) {
    if (text[from] == '\r' && from + 1 < text.size() && text[from + 1] == '\n') continue;
    text[to++] = text[from];
  }
  text.resize(to);
  return text;
}

std::string LowerCase(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The simulated time of the head line, as the list of snapshots shows it.
double HeadSimTime(const std::string& value) {
  char* end = nullptr;
  const double seconds = std::strtod(value.c_str(), &end);
  if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(seconds) ||
      seconds < 0) {
    throw ESnapshotError("damaged: sim-time must be a number of seconds >= 0, got " +
                         Quoted(value));
  }
  return seconds;
}

}  // namespace

std::uint32_t Crc32(const std::string& bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const unsigned char byte : bytes)
    crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string SnapshotText(TUnitState& p, TMalfunctions& m, const std::string& name,
                         const std::string& saved) {
  std::string text = std::string(kSnapshotMagic) + "\n";
  text += "version = " + std::to_string(kSnapshotVersion) + "\n";
  text += "name = " + name + "\n";
  text += "saved = " + saved + "\n";
  char simTime[32];
  std::snprintf(simTime, sizeof simTime, "%.3f", static_cast<double>(p.SimTime));
  text += "sim-time = " + std::string(simTime) + "\n";
  TTextWriter writer(text);
  VisitAll(writer, p, m);
  text += "checksum = " + Hex32(Crc32(text)) + "\n";
  return text;
}

TSnapshotData ParseSnapshot(const std::string& file) {
  const std::string text = WithLfLineEnds(file);
  const std::string magic = std::string(kSnapshotMagic) + "\n";
  if (text.compare(0, magic.size(), magic) != 0) throw ESnapshotError("not a Vormel snapshot");
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
    const auto line =
        std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
    throw ESnapshotError("damaged: line " + std::to_string(line + 1) + " holds a NUL byte");
  }

  std::size_t at = magic.size();
  std::size_t end = LineEnd(text, at);
  std::string key, value;
  int version = 0;
  if (end == std::string::npos || !SplitLine(text.substr(at, end - at), key, value) ||
      key != "version" ||
      std::from_chars(value.data(), value.data() + value.size(), version).ec != std::errc()) {
    throw ESnapshotError("damaged: the format version is missing");
  }
  if (version > kSnapshotVersion) {
    throw ESnapshotError("made by a newer version of the simulator (format " +
                         std::to_string(version) + "; this one reads up to " +
                         std::to_string(kSnapshotVersion) + ")");
  }
  if (version < 1) throw ESnapshotError("damaged: format version " + Quoted(value));

  // The last line holds the checksum of everything before it, in hexadecimal of either case.
  const std::string checksumKey = "checksum = ";
  const std::size_t last = text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string::npos;
  if (text.empty() || text.back() != '\n' || last == std::string::npos ||
      text.compare(last + 1, checksumKey.size(), checksumKey) != 0) {
    throw ESnapshotError("truncated: the checksum line at its end is missing");
  }
  const std::string body = text.substr(0, last + 1);
  const std::string stored =
      text.substr(last + 1 + checksumKey.size(), text.size() - last - 2 - checksumKey.size());
  if (LowerCase(stored) != Hex32(Crc32(body))) {
    throw ESnapshotError("damaged: the checksum does not match its contents");
  }

  TSnapshotData data;
  for (at = end + 1; at < body.size(); at = end + 1) {
    end = LineEnd(body, at);
    const std::string line = body.substr(at, end - at);
    if (!SplitLine(line, key, value)) throw ESnapshotError("damaged: bad line " + Quoted(line));
    if (key == "name") {
      data.Name = value;
    } else if (key == "saved") {
      data.Saved = value;
    } else if (key == "sim-time") {
      data.SimTime = HeadSimTime(value);
    } else if (!data.Values.emplace(key, value).second) {
      throw ESnapshotError("damaged: " + Quoted(key) + " is given twice");
    }
  }
  // Every value must convert and lie in the model's range, tried on a scratch state before the
  // real one is touched.
  TQuietSeams quiet;
  TSimServices services{quiet, quiet, quiet, SystemClock()};
  TUnitState scratch(services);
  TMalfunctions scratchMalfunctions;
  ApplyValues(data, scratch, scratchMalfunctions);
  CheckInModelRange(scratch, StartOfRunPlant());
  data.Malfunctions = scratchMalfunctions.Active;
  return data;
}

void ApplySnapshot(const TSnapshotData& data, TUnitState& p, TMalfunctions& m) {
  ApplyValues(data, p, m);
  p.WallClockStart = p.Services.Clock.Now() - p.WallClockElapsed;
}

TStateImage CaptureState(TUnitState& p, TMalfunctions& m) {
  TStateImage image;
  image.SimTime = static_cast<double>(p.SimTime);
  TImageWriter writer(image.Bytes);
  VisitAll(writer, p, m);
  return image;
}

void RestoreState(const TStateImage& image, TUnitState& p, TMalfunctions& m) {
  TImageReader reader(image.Bytes);
  VisitAll(reader, p, m);
  p.WallClockStart = p.Services.Clock.Now() - p.WallClockElapsed;
}

}  // namespace vormel
