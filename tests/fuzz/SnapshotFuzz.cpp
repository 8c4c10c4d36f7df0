// Any lines changed in a real snapshot, resealed with a valid checksum: refused with a reason
// that holds no raw control byte, or loaded whole, after which the loaded plant saves a
// snapshot that loads again. Each input line "NAME = VALUE" replaces the line of NAME, or is
// added when the snapshot has none.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "instructor/Snapshot.h"
#include "tests/fakes/InitialUnit.h"

namespace {

using namespace vormel;

std::string Sealed(const std::string& body) {
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08x", Crc32(body));
  return body + "checksum = " + crc + "\n";
}

std::string Changed(std::string body, const std::string& input) {
  std::istringstream lines(input);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find(" = ");
    if (equals == std::string::npos || equals == 0) continue;
    const std::string key = "\n" + line.substr(0, equals + 3);
    const std::size_t at = body.find(key);
    if (at == std::string::npos) {
      body += line + "\n";
    } else {
      body.replace(at + 1, body.find('\n', at + 1) - at - 1, line);
    }
  }
  return body;
}

bool Printable(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static test::InitialUnit source(100);
  static const std::string body = [] {
    TMalfunctions none;
    const std::string text = SnapshotText(source.P, none, "fuzz", "2026-12-13 00:00:00");
    return text.substr(0, text.rfind("checksum = "));
  }();
  const std::string input(reinterpret_cast<const char*>(data), size);
  TSnapshotData snapshot;
  try {
    snapshot = ParseSnapshot(Sealed(Changed(body, input)));
  } catch (const ESnapshotError& e) {
    if (!Printable(e.what()) || std::string(e.what()).empty()) __builtin_trap();
    return 0;
  }
  test::InitialUnit plant;
  TMalfunctions malfunctions;
  ApplySnapshot(snapshot, plant.P, malfunctions);
  ParseSnapshot(SnapshotText(plant.P, malfunctions, "again", ""));  // throws: a fault
  return 0;
}
