// Any line a client may send: parsed as a request or refused with a reason, never a crash.
#include <cstddef>
#include <cstdint>

#include "dde/DdeProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vormel;
  const QByteArray line(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const TDdeParsed parsed = ParseDdeRequest(line);
  if (!parsed.Valid && parsed.Problem.isEmpty()) __builtin_trap();  // a refusal has a reason
  // What a request carries is echoed in replies: it must encode as one line.
  QJsonObject reply = DdeErrorMessage("error", DdeError::BadRequest, parsed.Problem);
  if (parsed.Valid) reply.insert("data", parsed.Request.Data);
  const QByteArray encoded = EncodeDdeMessage(reply);
  if (encoded.count('\n') != 1 || !encoded.endsWith('\n')) __builtin_trap();
  // Poked data as item lines and back.
  const std::vector<std::string> lines = SplitDdeLines(line.toStdString());
  const QStringList back = DdeDataLines(DdeItemData(lines));
  if (static_cast<std::size_t>(back.size()) != lines.size()) __builtin_trap();
  return 0;
}
