#include "instructor/SnapshotStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

#include "instructor/Snapshot.h"
#include "support/TextUtils.h"

namespace vormel {
namespace {

constexpr const char* kExtension = ".snapshot";
constexpr std::size_t kMaxNameLength = 64;
constexpr std::size_t kMaxFileSize = 16u << 20;  // bytes; a snapshot is some 30 kB
constexpr std::size_t kHeadSize = 4096;          // bytes: the head lines the list shows

std::string TrimmedCr(const std::string& line) {
  return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

std::filesystem::path DataHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data == '/') return data;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share";
}

std::string Errno(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Up to limit + 1 bytes of a regular file, read without ever blocking on what is no file (a FIFO
// or a device in the folder, or a link to one, is refused at once). Empty when it cannot be
// opened or is no regular file; the reason then in why.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t limit,
                                           std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = Errno("cannot open " + path.string());
    return std::nullopt;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    why = path.string() + " is not a regular file";
    return std::nullopt;
  }
  std::string text(limit + 1, '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = Errno("cannot read " + path.string());
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(done);
  return text;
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
    return "a snapshot name is 1 to 64 letters, digits, '-' or '_', got " + Quoted(name);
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
    std::string why;
    const std::optional<std::string> head = ReadRegularFile(path, kHeadSize, why);
    if (!head) continue;
    std::istringstream in(*head);
    std::string line;
    if (!std::getline(in, line) || TrimmedCr(line) != kSnapshotMagic) continue;
    TSnapshotEntry entry{path.stem().string(), "", ""};
    // What the list shows of a file's head is escaped: a line of the list stays one line.
    for (int k = 0; k < 4 && std::getline(in, line); ++k) {
      line = TrimmedCr(line);
      if (line.rfind("sim-time = ", 0) == 0) entry.SimTime = LoggedText(line.substr(11), 32);
      if (line.rfind("saved = ", 0) == 0) entry.Saved = LoggedText(line.substr(8), 32);
    }
    entries.push_back(entry);
  }
  std::sort(entries.begin(), entries.end(),
            [](const TSnapshotEntry& a, const TSnapshotEntry& b) { return a.Name < b.Name; });
  return entries;
}

std::string ReadSnapshotFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error))
    throw ESnapshotError("no snapshot file " + path.string());
  std::string why;
  std::optional<std::string> text = ReadRegularFile(path, kMaxFileSize, why);
  if (!text) throw ESnapshotError(why);
  if (text->size() > kMaxFileSize)
    throw ESnapshotError(path.string() + " is too large to be a snapshot");
  return std::move(*text);
}

}  // namespace vormel
