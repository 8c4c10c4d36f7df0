#include "instructor/SnapshotStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "instructor/Snapshot.h"

namespace vormel {
namespace {

constexpr const char* kExtension = ".snapshot";
constexpr std::size_t kMaxNameLength = 64;
constexpr std::uintmax_t kMaxFileSize = 16u << 20;  // bytes; a snapshot is some 30 kB

std::filesystem::path DataHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data == '/') return data;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share";
}

std::string Errno(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw ESnapshotError(Errno("cannot write the snapshot"));
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::optional<std::string> CheckSnapshotName(const std::string& name) {
  const bool allowed = std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
  if (name.empty() || name.size() > kMaxNameLength || !allowed) {
    return "a snapshot name is 1 to 64 letters, digits, '-' or '_', got \"" + name + "\"";
  }
  return std::nullopt;
}

TSnapshotStore::TSnapshotStore() : FFolder(DataHome() / "vormel" / "snapshots") {}

std::filesystem::path TSnapshotStore::PathOf(const std::string& name) const {
  return FFolder / (name + kExtension);
}

bool TSnapshotStore::Exists(const std::string& name) const {
  std::error_code error;
  return std::filesystem::is_regular_file(PathOf(name), error);
}

void TSnapshotStore::Write(const std::string& name, const std::string& text) const {
  std::error_code error;
  std::filesystem::create_directories(FFolder, error);
  if (error) throw ESnapshotError("cannot create " + FFolder.string() + ": " + error.message());
  std::string temporary = (FFolder / ("." + name + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) throw ESnapshotError(Errno("cannot create a file in " + FFolder.string()));
  try {
    WriteAll(fd, text);
    if (::fsync(fd) != 0) throw ESnapshotError(Errno("cannot write the snapshot"));
  } catch (...) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  ::close(fd);
  if (::rename(temporary.c_str(), PathOf(name).c_str()) != 0) {
    const std::string reason = Errno("cannot store the snapshot");
    ::unlink(temporary.c_str());
    throw ESnapshotError(reason);
  }
}

void TSnapshotStore::Remove(const std::string& name) const {
  if (::unlink(PathOf(name).c_str()) != 0) {
    throw ESnapshotError(errno == ENOENT ? "no snapshot named " + name
                                         : Errno("cannot delete " + name));
  }
}

std::vector<TSnapshotEntry> TSnapshotStore::List() const {
  std::vector<TSnapshotEntry> entries;
  std::error_code error;
  for (const auto& file : std::filesystem::directory_iterator(FFolder, error)) {
    const std::filesystem::path& path = file.path();
    if (path.extension() != kExtension || CheckSnapshotName(path.stem().string())) continue;
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || line != kSnapshotMagic) continue;
    TSnapshotEntry entry{path.stem().string(), "", ""};
    for (int k = 0; k < 4 && std::getline(in, line); ++k) {
      if (line.rfind("sim-time = ", 0) == 0) entry.SimTime = line.substr(11);
      if (line.rfind("saved = ", 0) == 0) entry.Saved = line.substr(8);
    }
    entries.push_back(entry);
  }
  std::sort(entries.begin(), entries.end(),
            [](const TSnapshotEntry& a, const TSnapshotEntry& b) { return a.Name < b.Name; });
  return entries;
}

std::string ReadSnapshotFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    throw ESnapshotError("no snapshot file " + path.string());
  }
  if (std::filesystem::file_size(path, error) > kMaxFileSize) {
    throw ESnapshotError(path.string() + " is too large to be a snapshot");
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) throw ESnapshotError("cannot read " + path.string());
  return text.str();
}

}  // namespace vormel
