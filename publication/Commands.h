// Every command a front end may send with a meaning: the simulator's own and the plant event
// codes an operator may send, each with a stable name, the label of its button and what it
// does in Czech, English and German, and whether it trips or stops something (a front end
// asks for a confirmation first). The one table docs/server.md describes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "publication/Texts.h"

namespace vormel {

struct TCommandInfo {
  std::uint16_t Code;
  std::string Name;
  TComposedTexts Label;
  TComposedTexts Description;
  bool Confirm = false;
};

// The simulator's own commands, then the plant's in code order (mode groups expanded).
const std::vector<TCommandInfo>& AllCommands();
// The command of a number; nothing for a number without a meaning.
const TCommandInfo* FindCommand(std::uint16_t code);

}  // namespace vormel
