#include "app/InstructorTopic.h"

#include "dde/DdeServer.h"
#include "instructor/Instructor.h"
#include "support/LogFiles.h"
#include "support/TextUtils.h"

namespace vormel {
namespace {

// A reason is the instructor's own text quoting at most a part of the command; the list of
// commands after an unknown one is the longest.
constexpr std::size_t kReasonLimit = 1000;

}  // namespace

TInstructorTopic::TInstructorTopic(TDdeServer& dde, TInstructor& instructor, TLogSink& log)
    : FInstructor(instructor),
      FLog(log),
      FTopic(dde.AddTopic(kInstructorTopicName)),
      FCommand(FTopic.AddItem(kInstructorCmdItemName)),
      FSnapshots(FTopic.AddItem("Snapshots")),
      FBacktrack(FTopic.AddItem("Backtrack")),
      FMalfunctions(FTopic.AddItem("Malfunctions")) {
  FCommand.SetPokeHandler([this](TDdeItem& item) { return Poke(item); });
  Publish();
}

void TInstructorTopic::Publish() {
  const TInstructorTexts texts = FInstructor.Texts();
  Set(FSnapshots, texts.Snapshots);
  Set(FBacktrack, texts.Backtrack);
  Set(FMalfunctions, texts.Malfunctions);
}

// Every accepted command is in the run log; a refused one in the error log as well.
std::optional<std::string> TInstructorTopic::Poke(TDdeItem& item) {
  std::string text;
  for (const std::string& line : item.Lines())
    text += (text.empty() ? "" : " ") + line;
  item.SetText("");
  const std::optional<std::string> refusal = FInstructor.Submit(text);
  if (!refusal) {
    FLog.WriteLog("Instructor command: " + LoggedText(text));
    return std::nullopt;
  }
  // The reason may quote the command: escaped, it is safe for the client and the log alike.
  const std::string reason = LoggedText(*refusal, kReasonLimit);
  FLog.WriteErrorLog("Instructor command refused: " + LoggedText(text) + ": " + reason);
  return reason;
}

void TInstructorTopic::Set(TDdeItem& item, const std::string& text) {
  if (item.Text() != text) item.SetText(text);
}

}  // namespace vormel
