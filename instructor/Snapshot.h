// Snapshots of the whole simulator state: the plant, every control object, the event
// calendar, the clocks, the settings and the instructor's malfunctions, as a text of
// "name = value" lines with a format version and a checksum (reals exact, as hexadecimal
// floating point of the 80-bit value), and as a compact in-memory image for the backtrack ring.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/UnitState.h"
#include "instructor/Malfunctions.h"

namespace vormel {

inline constexpr const char* kSnapshotMagic = "# Vormel simulator snapshot";
inline constexpr int kSnapshotVersion = 1;

// A snapshot that cannot be used; what() says why.
class ESnapshotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a loaded snapshot holds, checked: every value converts and every name is known.
struct TSnapshotData {
  std::string Name;
  std::string Saved;  // wall time of saving, "yyyy-mm-dd hh:nn:ss"
  double SimTime = 0;
  std::map<std::string, std::string, std::less<>> Values;
  std::vector<TMalfunction> Malfunctions;  // set in the snapshot
};

// The file text of the state.
std::string SnapshotText(TUnitState& p, TMalfunctions& m, const std::string& name,
                         const std::string& saved);
// Reads and checks a file text; throws ESnapshotError naming what is wrong.
TSnapshotData ParseSnapshot(const std::string& text);
// Puts a checked snapshot into the state. The wall-clock start is set so that the elapsed
// wall time goes on from the saved one.
void ApplySnapshot(const TSnapshotData& data, TUnitState& p, TMalfunctions& m);

// CRC-32 (the polynomial of zlib and PNG) of the bytes.
std::uint32_t Crc32(const std::string& bytes);

// The state as raw values in visiting order, for the backtrack ring.
struct TStateImage {
  double SimTime = 0;
  std::vector<unsigned char> Bytes;
};
TStateImage CaptureState(TUnitState& p, TMalfunctions& m);
void RestoreState(const TStateImage& image, TUnitState& p, TMalfunctions& m);

}  // namespace vormel
