// The instructor's DDE topic "VormelInstructor" of the server's service: the command item
// InstructorCmdItem (one command text per poke, refused with the reason), the published items
// Snapshots, Backtrack and Malfunctions, and the event item Notices, which tells each command
// refused only when it came to be carried out. The operator's topic knows nothing of it.
#pragma once

#include <QObject>
#include <cstdint>
#include <optional>
#include <string>

namespace vormel {

class TDdeItem;
class TDdeServer;
class TDdeTopic;
class TInstructor;
class TLogSink;

inline constexpr const char* kInstructorTopicName = "VormelInstructor";
inline constexpr const char* kInstructorCmdItemName = "InstructorCmdItem";

class TInstructorTopic {
 public:
  TInstructorTopic(TDdeServer& dde, TInstructor& instructor, TLogSink& log);

  // Window thread, during a hand-over: sets the items whose text has changed and the notices.
  // The snapshot folder is read again after the hand-over, should a command have changed it.
  void Publish();

 private:
  std::optional<std::string> Poke(TDdeItem& item);
  void ListSnapshots();
  static void Set(TDdeItem& item, const std::string& text);

  TInstructor& FInstructor;
  TLogSink& FLog;
  TDdeTopic& FTopic;
  TDdeItem& FCommand;
  TDdeItem& FSnapshots;
  TDdeItem& FBacktrack;
  TDdeItem& FMalfunctions;
  TDdeItem& FNotices;
  std::uint64_t FListedVersion = 0;  // the instructor's snapshots version last listed
  bool FListing = false;             // a listing after the hand-over is due
  QObject FContext;                  // the listing's timer goes with the topic
};

}  // namespace vormel
