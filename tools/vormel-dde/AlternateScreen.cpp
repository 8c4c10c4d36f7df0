#include "tools/vormel-dde/AlternateScreen.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iterator>

namespace vormel {
namespace {

constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l";  // alternate screen, cursor hidden
constexpr char kLeave[] = "\x1b[?25h\x1b[?1049l";  // cursor shown, normal screen

constexpr int kEndSignals[] = {SIGINT, SIGTERM};
struct sigaction SavedActions[std::size(kEndSignals)];

void WriteToTerminal(const char* sequence) {
  // write() rather than stdio: it is what a signal handler may call.
  for (std::size_t left = std::strlen(sequence); left > 0;) {
    const ssize_t written = ::write(STDOUT_FILENO, sequence, left);
    if (written <= 0) return;
    sequence += written;
    left -= static_cast<std::size_t>(written);
  }
}

// Restores the terminal, then ends the program the way the signal would have.
void LeaveOnSignal(int signal) {
  WriteToTerminal(kLeave);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

TAlternateScreen::TAlternateScreen() {
  std::fflush(stdout);
  struct sigaction leave {};
  leave.sa_handler = LeaveOnSignal;
  sigemptyset(&leave.sa_mask);
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
    ::sigaction(kEndSignals[i], &leave, &SavedActions[i]);
  WriteToTerminal(kEnter);
}

TAlternateScreen::~TAlternateScreen() {
  std::fflush(stdout);
  WriteToTerminal(kLeave);
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
    ::sigaction(kEndSignals[i], &SavedActions[i], nullptr);
}

}  // namespace vormel
