#include "dde/DdeProtocol.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>

namespace vormel {
namespace {

// The string field every operation must carry, and where it goes in the request.
struct TOpShape {
  const char* Name;
  TDdeOp Op;
  const char* Field;
  QString TDdeRequest::*Target;
  bool TakesFormat;
};

const std::array<TOpShape, 6> kOps = {{
    {"connect", TDdeOp::Connect, "topic", &TDdeRequest::Topic, false},
    {"request", TDdeOp::Request, "item", &TDdeRequest::Item, true},
    {"poke", TDdeOp::Poke, "item", &TDdeRequest::Item, true},
    {"advise", TDdeOp::Advise, "item", &TDdeRequest::Item, true},
    {"unadvise", TDdeOp::Unadvise, "item", &TDdeRequest::Item, false},
    {"execute", TDdeOp::Execute, "command", &TDdeRequest::Command, false},
}};

// Copies the string field name into target; the reason when it is missing or not a string.
std::optional<QString> TakeString(const QJsonObject& object, const char* name, QString& target) {
  const QJsonValue value = object.value(QLatin1String(name));
  if (value.isUndefined()) return QStringLiteral("the field \"%1\" is missing").arg(name);
  if (!value.isString()) return QStringLiteral("the field \"%1\" must be a string").arg(name);
  target = value.toString();
  return std::nullopt;
}

// Reads the optional interval of an advise into target; the reason when it is no whole number
// of milliseconds in range.
std::optional<QString> TakeInterval(const QJsonObject& object, int& target) {
  const QJsonValue value = object.value(QLatin1String("interval_ms"));
  if (value.isUndefined()) return std::nullopt;
  const double ms = value.toDouble(-1);
  if (!value.isDouble() || ms < 0 || ms > kDdeMaxIntervalMs || ms != static_cast<int>(ms)) {
    return QStringLiteral("the field \"interval_ms\" must be a whole number from 0 to %1")
        .arg(kDdeMaxIntervalMs);
  }
  target = static_cast<int>(ms);
  return std::nullopt;
}

TDdeParsed Invalid(TDdeRequest request, QString problem) {
  return {false, std::move(request), std::move(problem)};
}

}  // namespace

TDdeParsed ParseDdeRequest(const QByteArray& line) {
  TDdeRequest request;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(line, &error);
  if (error.error != QJsonParseError::NoError)
    return Invalid(request, QStringLiteral("not JSON: ") + error.errorString());
  if (!document.isObject()) return Invalid(request, QStringLiteral("not a JSON object"));
  const QJsonObject object = document.object();
  request.Id = object.value(QLatin1String("id"));

  QString op;
  if (auto problem = TakeString(object, "op", op)) return Invalid(request, *problem);
  const auto shape = std::find_if(kOps.begin(), kOps.end(),
                                  [&](const TOpShape& s) { return op == QLatin1String(s.Name); });
  if (shape == kOps.end()) return Invalid(request, QStringLiteral("unknown op \"%1\"").arg(op));
  request.Op = shape->Op;
  if (auto problem = TakeString(object, shape->Field, request.*(shape->Target)))
    return Invalid(request, *problem);
  if (request.Op == TDdeOp::Poke) {
    if (auto problem = TakeString(object, "data", request.Data)) return Invalid(request, *problem);
  }
  if (request.Op == TDdeOp::Advise) {
    if (auto problem = TakeInterval(object, request.IntervalMs)) return Invalid(request, *problem);
  }
  if (shape->TakesFormat && object.contains(QLatin1String("format"))) {
    if (auto problem = TakeString(object, "format", request.Format))
      return Invalid(request, *problem);
  }
  return {true, std::move(request), {}};
}

QByteArray EncodeDdeMessage(const QJsonObject& message) {
  return QJsonDocument(message).toJson(QJsonDocument::Compact).append('\n');
}

namespace {

// An item's text: every line followed by CR LF.
std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string data;
  for (const std::string& line : lines)
    data.append(line).append("\r\n");
  return data;
}

}  // namespace

// Every publication sends ten of these to every client, so they are written by nlohmann's
// serializer straight from UTF-8, without the round trip through UTF-16 that QJsonDocument takes
// (a third of a publication's time). The bytes are those QJsonDocument writes: keys in order,
// compact, text as UTF-8, a malformed byte replaced by U+FFFD (a cut multi-byte sequence
// by one U+FFFD, where QJsonDocument writes one per byte; the server's texts are valid UTF-8).
QByteArray EncodeDdeUpdate(std::string_view item, const std::vector<std::string>& lines) {
  const nlohmann::ordered_json message = {
      {"data", JoinedLines(lines)}, {"item", std::string(item)}, {"op", "update"}};
  std::string text = message.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  text.push_back('\n');
  return QByteArray::fromStdString(text);
}

QJsonObject DdeErrorMessage(const char* op, const QString& error, const QString& message) {
  return {{"op", QLatin1String(op)}, {"error", error}, {"message", message}};
}

QString DdeItemData(const std::vector<std::string>& lines) {
  return QString::fromStdString(JoinedLines(lines));
}

QStringList DdeDataLines(const QString& data) {
  QStringList lines = data.split(QStringLiteral("\r\n"));
  if (lines.last().isEmpty()) lines.removeLast();  // what follows the last line's CR LF
  return lines;
}

std::vector<std::string> SplitDdeLines(std::string_view data) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < data.size()) {
    const std::size_t end = data.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(data.substr(start));
      break;
    }
    lines.emplace_back(data.substr(start, end - start));
    start = end + (data.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

}  // namespace vormel
