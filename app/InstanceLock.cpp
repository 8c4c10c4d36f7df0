#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vormel {

TInstanceLock::~TInstanceLock() {
  if (FFd >= 0) close(FFd);  // closing releases the lock
}

bool TInstanceLock::Acquire() {
  FFd = open(FPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  return FFd >= 0 && flock(FFd, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace vormel
