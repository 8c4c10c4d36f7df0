// The instructor's snapshot files, one per name, in the user's data folder
// ($XDG_DATA_HOME/vormel/snapshots, by default ~/.local/share/vormel/snapshots). A save goes to
// a temporary file that is then renamed over the old one, so no reader ever sees half a file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vormel {

// Why a snapshot name is not acceptable: 1..64 letters, digits, '-' or '_' (no paths).
std::optional<std::string> CheckSnapshotName(const std::string& name);

struct TSnapshotEntry {
  std::string Name;
  std::string SimTime;  // s, as written in the file
  std::string Saved;    // wall time of saving
};

class TSnapshotStore {
 public:
  // The folder from the environment.
  TSnapshotStore();
  explicit TSnapshotStore(std::filesystem::path folder) : FFolder(std::move(folder)) {}

  const std::filesystem::path& Folder() const { return FFolder; }
  std::filesystem::path PathOf(const std::string& name) const;
  bool Exists(const std::string& name) const;

  // Each throws ESnapshotError with the reason when it fails.
  void Write(const std::string& name, const std::string& text) const;
  void Remove(const std::string& name) const;
  // The stored snapshots by name; files whose head is not a snapshot's are left out.
  std::vector<TSnapshotEntry> List() const;

 private:
  std::filesystem::path FFolder;
};

// The text of a file; throws ESnapshotError when it cannot be read.
std::string ReadSnapshotFile(const std::filesystem::path& path);

}  // namespace vormel
