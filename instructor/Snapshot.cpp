#include "instructor/Snapshot.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <type_traits>

#include "instructor/StateFields.h"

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
void VisitAll(V& v, TPlantState& p, TMalfunctions& m) {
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

  void operator()(const TFieldName& field, Extended& x) {
    const std::string name = field.Text();
    const std::string& text = Take(name);
    char* end = nullptr;
    x = std::strtold(text.c_str(), &end);
    if (text.empty() || *end != '\0') Bad(name, text);
  }
  void operator()(const TFieldName& field, double& x) {
    const std::string name = field.Text();
    const std::string& text = Take(name);
    char* end = nullptr;
    x = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') Bad(name, text);
  }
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
      if (!FUsed.contains(name)) throw ESnapshotError("unknown quantity \"" + name + "\"");
    }
  }

 private:
  const std::string& Take(const std::string& name) {
    const auto it = FData.Values.find(name);
    if (it == FData.Values.end()) throw ESnapshotError("the quantity " + name + " is missing");
    FUsed.insert(name);
    return it->second;
  }
  [[noreturn]] static void Bad(const std::string& name, const std::string& text) {
    throw ESnapshotError("the value of " + name + " is not valid: \"" + text + "\"");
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

// The seams of the scratch state that checks a snapshot: it never calculates, so nothing is
// ever said through them.
class TQuiet final : public TLogSink, public TAnnouncements, public TCalcFaultReporter {
 public:
  void WriteLog(const std::string&) override {}
  void WriteErrorLog(const std::string&) override {}
  void Announce(std::int32_t, std::int32_t) override {}
  void AnnounceText(const std::string&, std::int32_t) override {}
  void AnnounceInfo(const std::string&) override {}
  void ReportCalcException(const std::string&, const std::string&) override {}
};

void ApplyValues(const TSnapshotData& data, TPlantState& p, TMalfunctions& m) {
  TTextReader reader(data);
  VisitAll(reader, p, m);
  reader.CheckAllUsed();
  for (const TMalfunction& malfunction : m.Active) {
    if (const auto reason = CheckMalfunction(malfunction)) throw ESnapshotError(*reason);
  }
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

std::string SnapshotText(TPlantState& p, TMalfunctions& m, const std::string& name,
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

TSnapshotData ParseSnapshot(const std::string& text) {
  const std::string magic = std::string(kSnapshotMagic) + "\n";
  if (text.compare(0, magic.size(), magic) != 0) throw ESnapshotError("not a Vormel snapshot");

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
  if (version < 1) throw ESnapshotError("damaged: format version " + value);

  // The last line holds the checksum of everything before it.
  const std::string checksumKey = "checksum = ";
  const std::size_t last = text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string::npos;
  if (text.empty() || text.back() != '\n' || last == std::string::npos ||
      text.compare(last + 1, checksumKey.size(), checksumKey) != 0) {
    throw ESnapshotError("truncated: the checksum line at its end is missing");
  }
  const std::string body = text.substr(0, last + 1);
  const std::string stored =
      text.substr(last + 1 + checksumKey.size(), text.size() - last - 2 - checksumKey.size());
  if (stored != Hex32(Crc32(body))) {
    throw ESnapshotError("damaged: the checksum does not match its contents");
  }

  TSnapshotData data;
  for (at = end + 1; at < body.size(); at = end + 1) {
    end = LineEnd(body, at);
    const std::string line = body.substr(at, end - at);
    if (!SplitLine(line, key, value)) throw ESnapshotError("damaged: bad line \"" + line + "\"");
    if (key == "name") {
      data.Name = value;
    } else if (key == "saved") {
      data.Saved = value;
    } else if (key == "sim-time") {
      data.SimTime = std::strtod(value.c_str(), nullptr);
    } else if (!data.Values.emplace(key, value).second) {
      throw ESnapshotError("damaged: " + key + " is given twice");
    }
  }
  // Every value must convert and fit, tried on a scratch state before the real one is touched.
  TQuiet quiet;
  TSimServices services{quiet, quiet, quiet, SystemClock()};
  TPlantState scratch(services);
  TMalfunctions scratchMalfunctions;
  ApplyValues(data, scratch, scratchMalfunctions);
  return data;
}

void ApplySnapshot(const TSnapshotData& data, TPlantState& p, TMalfunctions& m) {
  ApplyValues(data, p, m);
  p.WallClockStart = p.Services.Clock.Now() - p.WallClockElapsed;
}

TStateImage CaptureState(TPlantState& p, TMalfunctions& m) {
  TStateImage image;
  image.SimTime = static_cast<double>(p.SimTime);
  TImageWriter writer(image.Bytes);
  VisitAll(writer, p, m);
  return image;
}

void RestoreState(const TStateImage& image, TPlantState& p, TMalfunctions& m) {
  TImageReader reader(image.Bytes);
  VisitAll(reader, p, m);
  p.WallClockStart = p.Services.Clock.Now() - p.WallClockElapsed;
}

}  // namespace vormel
