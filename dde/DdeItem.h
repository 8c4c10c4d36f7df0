// A named item of a DDE topic: a list of text lines that clients request, poke and hold advise
// links on. Setting its text pushes the new data to every advise link at once; a poke replaces
// the lines and then runs the poke handler the owner installed. An item without a poke handler
// takes no poke: only its owner writes it. The updates of an ordinary item that a slow client
// has not taken yet are coalesced to the latest; those of an event item (each text an event,
// such as a message) are all delivered, in order.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vormel {

class TDdeConnection;

class TDdeItem {
 public:
  // Runs after a poke has replaced the item's lines and notified the advise links. Returns the
  // reason for refusing the poked text (sent to the client in a nack), or nothing to accept it;
  // an exception it throws refuses the poke with the exception's message.
  using TPokeHandler = std::function<std::optional<std::string>(TDdeItem& item)>;

  explicit TDdeItem(std::string name, std::string_view text = {});
  TDdeItem(const TDdeItem&) = delete;
  TDdeItem& operator=(const TDdeItem&) = delete;

  const std::string& Name() const { return FName; }

  // The first line, or "" when the item has no line.
  std::string Text() const;
  const std::vector<std::string>& Lines() const { return FLines; }

  // Makes text (UTF-8) the item's only line, even when it contains CR LF, and notifies every
  // advise link, also when the text did not change.
  void SetText(std::string_view text);

  // Makes the item take pokes, each handled by handler.
  void SetPokeHandler(TPokeHandler handler) { FPokeHandler = std::move(handler); }

  void SetEventItem(bool event) { FEventItem = event; }
  bool IsEventItem() const { return FEventItem; }

  std::size_t AdviseLinkCount() const { return FLinks.size(); }

 private:
  friend class TDdeConnection;

  // Why a poke was refused: the error code of the nack and a readable message.
  struct TPokeRefusal {
    const char* Error;
    std::string Message;
  };

  // What a client's poke does: replace the lines, notify, run the handler. Returns the refusal;
  // an item without a handler refuses before anything changes.
  std::optional<TPokeRefusal> Poke(std::string_view data);
  void Notify();
  void AddLink(TDdeConnection* connection);
  void RemoveLink(TDdeConnection* connection);

  const std::string FName;
  const QString FWireName;
  std::vector<std::string> FLines;
  TPokeHandler FPokeHandler;
  bool FEventItem = false;
  std::vector<TDdeConnection*> FLinks;
};

}  // namespace vormel
