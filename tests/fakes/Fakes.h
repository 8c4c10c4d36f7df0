// Stand-ins for the seams of the simulation: recorders of log lines, announcements and
// calculation faults, and a clock the test drives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/Services.h"
#include "tests/fakes/FakeClock.h"

namespace vormel::test {

class RecordingLog final : public TLogSink {
 public:
  void WriteLog(const std::string& text) override { Lines.push_back(text); }
  void WriteErrorLog(const std::string& text) override { Errors.push_back(text); }

  std::vector<std::string> Lines;
  std::vector<std::string> Errors;
};

struct Announcement {
  std::string Kind;  // "Announce", "AnnounceText" or "AnnounceInfo"
  std::string Text;
  std::int32_t MsgId = 0;
  std::int32_t SoundId = 0;
  bool operator==(const Announcement&) const = default;
};

class RecordingAnnouncer final : public TAnnouncements {
 public:
  void Announce(std::int32_t msgId, std::int32_t soundId) override {
    Made.push_back({"Announce", "", msgId, soundId});
  }
  void AnnounceText(const std::string& text, std::int32_t soundId) override {
    Made.push_back({"AnnounceText", text, 999999, soundId});
  }
  void AnnounceInfo(const std::string& text) override {
    Made.push_back({"AnnounceInfo", text, 999999, 999999});
  }

  std::vector<Announcement> Made;
};

struct Fault {
  std::string Message;
  std::string StepName;
  bool operator==(const Fault&) const = default;
};

class RecordingFaults final : public TCalcFaultReporter {
 public:
  void Report(const std::string& message, const std::string& stepName) override {
    Reported.push_back({message, stepName});
  }

  std::vector<Fault> Reported;
};

// Every seam of the simulation at once.
struct FakeServices {
  FakeClock Clock;
  RecordingLog Log;
  RecordingAnnouncer Announcer;
  RecordingFaults Faults;
  TSimServices Services{Log, Announcer, Faults, Clock};
};

}  // namespace vormel::test
