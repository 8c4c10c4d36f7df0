#include "app/InstructorTopic.h"

#include <QTimer>

#include "dde/DdeServer.h"
#include "instructor/Instructor.h"
#include "support/LogFiles.h"
#include "support/TextUtils.h"

namespace vormel {

TInstructorTopic::TInstructorTopic(TDdeServer& dde, TInstructor& instructor, TLogSink& log)
    : FInstructor(instructor),
      FLog(log),
      FTopic(dde.AddTopic(kInstructorTopicName)),
      FCommand(FTopic.AddItem(kInstructorCmdItemName)),
      FSnapshots(FTopic.AddItem("Snapshots")),
      FBacktrack(FTopic.AddItem("Backtrack")),
      FMalfunctions(FTopic.AddItem("Malfunctions")),
      FNotices(FTopic.AddItem("Notices")) {
  FCommand.SetPokeHandler([this](TDdeItem& item) { return Poke(item); });
  FNotices.SetEventItem(true);
  ListSnapshots();
  Publish();
}

void TInstructorTopic::Publish() {
  const TInstructorTexts texts = FInstructor.Texts();
  Set(FBacktrack, texts.Backtrack);
  Set(FMalfunctions, texts.Malfunctions);
  for (const std::string& notice : FInstructor.TakeNotices())
    FNotices.SetText(notice);
  if (FInstructor.SnapshotsVersion() != FListedVersion && !FListing) {
    FListing = true;
    QTimer::singleShot(0, &FContext, [this] { ListSnapshots(); });
  }
}

void TInstructorTopic::ListSnapshots() {
  FListing = false;
  FListedVersion = FInstructor.SnapshotsVersion();
  Set(FSnapshots, FInstructor.SnapshotsText());
}

// Every accepted command is in the run log; a refused one in the error log as well. A reason
// quotes what the command said only escaped and cut, so it goes to the client as it is.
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
  FLog.WriteErrorLog("Instructor command refused: " + LoggedText(text) + ": " + *refusal);
  return refusal;
}

void TInstructorTopic::Set(TDdeItem& item, const std::string& text) {
  if (item.Text() != text) item.SetText(text);
}

}  // namespace vormel
