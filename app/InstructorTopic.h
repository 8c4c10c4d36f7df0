// The instructor's DDE topic "VormelInstructor" of the server's service: the command item
// InstructorCmdItem (one command text per poke, refused with the reason) and the published
// items Snapshots, Backtrack and Malfunctions. The operator's topic knows nothing of it.
#pragma once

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

  // Window thread: sets the items whose text has changed.
  void Publish();

 private:
  std::optional<std::string> Poke(TDdeItem& item);
  void Set(TDdeItem& item, const std::string& text);

  TInstructor& FInstructor;
  TLogSink& FLog;
  TDdeTopic& FTopic;
  TDdeItem& FCommand;
  TDdeItem& FSnapshots;
  TDdeItem& FBacktrack;
  TDdeItem& FMalfunctions;
};

}  // namespace vormel
