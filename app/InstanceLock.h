// The single-instance check of the server: a per-user lock file named after the window
// class, held for as long as a server window may exist.
#pragma once

#include <string>

namespace vormel {

class TInstanceLock {
 public:
  explicit TInstanceLock(std::string path) : FPath(std::move(path)) {}
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;
  ~TInstanceLock();

  // False when another process holds the lock (or the file cannot be opened).
  bool Acquire();

 private:
  const std::string FPath;
  int FFd = -1;
};

}  // namespace vormel
