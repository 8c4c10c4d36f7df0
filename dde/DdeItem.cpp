#include "dde/DdeItem.h"

#include <QJsonObject>
#include <algorithm>
#include <exception>

#include "dde/DdeConnection.h"
#include "dde/DdeProtocol.h"

namespace vormel {

TDdeItem::TDdeItem(std::string name, std::string_view text)
    : FName(std::move(name)), FWireName(QString::fromStdString(FName)), FLines{std::string(text)} {}

std::string TDdeItem::Text() const {
  return FLines.empty() ? std::string() : FLines.front();
}

void TDdeItem::SetText(std::string_view text) {
  FLines.assign(1, std::string(text));
  Notify();
}

std::optional<TDdeItem::TPokeRefusal> TDdeItem::Poke(std::string_view data) {
  // A poked text in a published item would reach every advised client as if the owner had
  // set it.
  if (!FPokeHandler)
    return TPokeRefusal{DdeError::NotPokeable,
                        "item \"" + FName + "\" takes no pokes: it is published by the server"};
  FLines = SplitDdeLines(data);
  Notify();
  // What a client pokes must never end the server: a failing handler refuses the poke.
  try {
    if (std::optional<std::string> reason = FPokeHandler(*this))
      return TPokeRefusal{DdeError::Refused, std::move(*reason)};
    return std::nullopt;
  } catch (const std::exception& e) {
    return TPokeRefusal{DdeError::Refused, e.what()};
  }
}

void TDdeItem::Notify() {
  if (FLinks.empty()) return;
  // One encoded line for all links; a link may close itself while it is sent to (a client that
  // does not read), which changes FLinks, so the loop runs over a copy.
  const QByteArray update = EncodeDdeUpdate(FName, FLines);
  const std::vector<TDdeConnection*> links = FLinks;
  for (TDdeConnection* link : links)
    link->Publish(*this, update);
}

void TDdeItem::AddLink(TDdeConnection* connection) {
  if (std::find(FLinks.begin(), FLinks.end(), connection) == FLinks.end())
    FLinks.push_back(connection);
}

void TDdeItem::RemoveLink(TDdeConnection* connection) {
  FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), connection), FLinks.end());
}

}  // namespace vormel
