// Every piece of equipment a front end shows: its id, system and kind, what it is called, the
// published lines that show its state, the quantities that belong to it, and the commands it
// takes, each with the line that shows its effect, what must hold for the server to take it
// and the messages by which the server refuses it. The command numbers come from the command
// tables (control/EventCodes.h, core/SimCommands.h), the line names from the line tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "publication/Texts.h"

namespace vormel {

// A line of the equipment's state, by the role it plays ("position", "mode", "count"); the
// reactor's rod groups are one role of several lines.
struct TStateLines {
  const char* Role;
  std::vector<std::string> Lines;
};

// A command is taken only while a line shows a value (rods move in reactor mode Manual only).
struct TRequirement {
  std::string Line;
  std::string Value;
};

struct TEquipmentCommand {
  std::uint16_t Code;
  // What the command does to the equipment: automatic, manual, mode, up, down, start, stop,
  // open, close, press, trip; the simulator's run, pause, stop, faster, slower, soundsOn,
  // soundsOff, close.
  const char* Action;
  std::string Changes;  // the line whose change shows it took effect; "" where none does
  std::vector<TRequirement> Requires;
  std::vector<std::int32_t> RefusedBy;  // messages that refuse it after it was taken
};

struct TEquipment {
  const char* Id;
  const char* System;  // a system's id; "" for the simulator itself
  const char* Kind;    // reactor, pumps, steps, valve, updown, buttons, stopvalves, turbine,
                       // breaker, vessel, generator, grid, simulator
  TTexts Name;
  TTexts Short;  // for a drawing
  std::vector<TStateLines> State;
  std::vector<std::string> Values;  // the quantities shown with it
  std::vector<TEquipmentCommand> Commands;
  std::uint8_t Size = 0;  // pumps in the group (kind pumps); 0 for the rest
};

const std::vector<TEquipment>& AllEquipment();

}  // namespace vormel
