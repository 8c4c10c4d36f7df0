#include "support/FileLocations.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace vormel {
namespace {

namespace fs = std::filesystem;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

fs::path HomeFolder() {
  const std::string home = Environment("HOME");
  if (!home.empty()) return home;
  const passwd* user = ::getpwuid(::getuid());
  return user && user->pw_dir ? user->pw_dir : "/";
}

// $XDG_STATE_HOME/vormel; a relative XDG_STATE_HOME is ignored, as the XDG rules ask.
fs::path StateFolder() {
  const fs::path state = Environment("XDG_STATE_HOME");
  return (state.is_absolute() ? state : HomeFolder() / ".local/state") / "vormel";
}

fs::path ExecutableFolder(const std::string& executablePath) {
  return fs::path(executablePath).parent_path();
}

bool IsInstalled(const std::string& executablePath) {
  std::error_code ec;
  return fs::is_directory(InstalledDataFolder(executablePath), ec);
}

bool IsWritableFolder(const fs::path& folder) {
  return !folder.empty() && ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

std::string LogFolder(const std::string& executablePath) {
  const fs::path beside = ExecutableFolder(executablePath);
  fs::path folder = Environment("VORMEL_LOG_DIR");
  if (folder.empty()) {
    // An installed program never writes into its prefix, not even with root's rights.
    const bool besideExecutable = IsWritableFolder(beside) && !IsInstalled(executablePath);
    folder = besideExecutable ? beside : StateFolder();
  }
  std::error_code ec;
  folder = fs::absolute(folder, ec).lexically_normal();
  fs::create_directories(folder, ec);  // when this fails, the log lines are dropped
  return folder.string();
}

std::string LogFilesPath(const std::string& executablePath) {
  return (fs::path(LogFolder(executablePath)) / fs::path(executablePath).filename()).string();
}

std::string InstalledDataFolder(const std::string& executablePath) {
  return (ExecutableFolder(executablePath) / "../share/vormel").lexically_normal().string();
}

std::string SoundFolder(const std::string& executablePath) {
  const std::string besideCurrent = "../WAV";
  std::error_code ec;
  if (fs::is_directory(besideCurrent, ec)) return besideCurrent;
  const fs::path installed = fs::path(InstalledDataFolder(executablePath)) / "WAV";
  return fs::is_directory(installed, ec) ? installed.string() : besideCurrent;
}

}  // namespace vormel
