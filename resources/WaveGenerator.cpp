// vormel-wavegen: speaks the announcement of every sound number the server uses into
// OUTDIR/CZnnnnn.WAV with espeak-ng's Czech voice. The build runs it when espeak-ng is there.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "resources/MessageTable.h"

extern char** environ;

namespace {

std::vector<int> SoundNumbers() {
  std::vector<int> numbers;
  auto range = [&](int from, int to) {
    for (int n = from; n <= to; ++n)
      numbers.push_back(n);
  };
  range(201, 233);  // limitation causes
  range(251, 257);  // turbogenerator protections
  range(301, 306);  // generator breaker
  range(309, 310);  // limitation group D or the model's range ended the run
  range(500, 522);  // plant automatics
  range(907, 907);  // refused regulator modes
  return numbers;
}

std::string Czech(int n) {
  return std::string(vormel::FindMessage(n));
}

// What the sound of number n says: the message text, with the parenthesised parts that
// hold a value left out (the value is not known when the sound is recorded).
std::string SpokenText(int n) {
  std::string text;
  if (n > 200 && n < 250) {
    text = Czech(200) + ": " + Czech(n);
  } else if (n > 250 && n < 300) {
    text = "Ochrana turbíny: " + Czech(n);
  } else {
    text = Czech(n);
  }
  static const std::regex kValuePart(R"(\s*\([^)]*%[^)]*\))");
  return std::regex_replace(text, kValuePart, "");
}

bool Speak(const std::string& text, const std::filesystem::path& file) {
  const std::string path = file.string();
  std::vector<char*> argv = {const_cast<char*>("espeak-ng"),  const_cast<char*>("-v"),
                             const_cast<char*>("cs"),         const_cast<char*>("-w"),
                             const_cast<char*>(path.c_str()), const_cast<char*>("--"),
                             const_cast<char*>(text.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vormel-wavegen OUTDIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "vormel-wavegen: cannot create %s: %s\n", argv[1], ec.message().c_str());
    return 1;
  }
  for (int n : SoundNumbers()) {
    char name[32];
    std::snprintf(name, sizeof name, "CZ%05d.WAV", n);
    if (!Speak(SpokenText(n), dir / name)) {
      std::fprintf(stderr, "vormel-wavegen: espeak-ng failed for sound %d\n", n);
      return 1;
    }
  }
  std::printf("vormel-wavegen: %zu announcements written to %s\n", SoundNumbers().size(), argv[1]);
  return 0;
}
