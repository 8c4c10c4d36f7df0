// The wire form of a DDE conversation: JSON Lines messages, their field checks, the error
// codes, the limits, and how an item's lines become the data a client receives and back.
// Shared by the server and the client so that both read and write the same messages.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace vormel {

inline constexpr qsizetype kDdeMaxLineBytes = 1 << 20;          // longest message line accepted
inline constexpr int kDdeMaxConnections = 64;                   // conversations served at once
inline constexpr qint64 kDdeMaxUnsentBytes = qint64{16} << 20;  // output a client may let pile up
inline constexpr int kDdeConnectTimeoutMs = 10000;  // until a new connection must send connect
inline constexpr int kDdeMaxIntervalMs = 3600000;   // longest interval_ms of an advise

// The only data format processed: the clipboard text format.
inline constexpr char kDdeTextFormat[] = "text";

// Error codes of "error" and "nack" messages.
namespace DdeError {
inline constexpr char BadRequest[] = "bad-request";
inline constexpr char NoSuchTopic[] = "no-such-topic";
inline constexpr char NoSuchItem[] = "no-such-item";
inline constexpr char FormatNotSupported[] = "format-not-supported";
inline constexpr char LineTooLong[] = "line-too-long";
inline constexpr char TooManyConnections[] = "too-many-connections";
inline constexpr char ConnectTimeout[] = "connect-timeout";
// The item's poke handler turned the poked text down.
inline constexpr char Refused[] = "refused";
// The item has no poke handler: only its server writes it.
inline constexpr char NotPokeable[] = "not-pokeable";
}  // namespace DdeError

enum class TDdeOp { Connect, Request, Poke, Advise, Unadvise, Execute };

// One client message whose fields have the right names and types.
struct TDdeRequest {
  TDdeOp Op = TDdeOp::Connect;
  QJsonValue Id = QJsonValue::Undefined;  // echoed in the reply when given
  QString Topic;                          // connect
  QString Item;                           // request, poke, advise, unadvise
  QString Data;                           // poke
  QString Command;                        // execute
  QString Format = kDdeTextFormat;        // request, poke, advise
  int IntervalMs = 0;                     // advise: at most one update per this many ms; 0 no limit
};

// A line parsed as a request, or why it is not one (with the id, when the line carried one).
struct TDdeParsed {
  bool Valid = false;
  TDdeRequest Request;
  QString Problem;  // readable reason for a bad-request reply
};

TDdeParsed ParseDdeRequest(const QByteArray& line);

// The message as one compact JSON line ending in '\n'.
QByteArray EncodeDdeMessage(const QJsonObject& message);

// The update of an item, {"op":"update","item":item,"data":every line + CR LF}, as
// EncodeDdeMessage writes it.
QByteArray EncodeDdeUpdate(std::string_view item, const std::vector<std::string>& lines);

// An "error" or "nack" message with its code and readable message.
QJsonObject DdeErrorMessage(const char* op, const QString& error, const QString& message);

// What a client receives for an item: every line followed by CR LF.
QString DdeItemData(const std::vector<std::string>& lines);

// The lines of data a client received: the inverse of DdeItemData.
QStringList DdeDataLines(const QString& data);

// Poked data as item lines: a line ends at CR, LF or CR LF; a final line break starts no
// further line, so "a\r\n" is one line and "" none.
std::vector<std::string> SplitDdeLines(std::string_view data);

}  // namespace vormel
