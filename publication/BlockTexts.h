// The texts of the published value blocks: one value per line in a fixed order, joined with
// CR LF, reals rounded by Fixed(p, d) after their scaling. Front ends read the lines by
// position, so the order, count, scaling and format of every line are the interface.
#pragma once

#include <cstdint>
#include <string>

#include "core/ControlIntf.h"
#include "publication/CircuitBlocks.h"

namespace vormel {

// "ItemBlockPO", "ItemBlockSO" and "ItemBlockTO": a line per row of the block's table, at the
// row's line, then the simulated time in ms.
std::string BlockPOText(const TPoIntf& po, std::int64_t calcTimeMs);
std::string BlockSOText(const TSoIntf& so, std::int64_t calcTimeMs);
std::string BlockTOText(const TToIntf& to, std::int64_t calcTimeMs);
// "ItemBlockControl": 55 lines; read under the control interface's read lock.
std::string BlockControlText(const TControlIntf& control);
// "ItemBlockOthers": sounds on, speed step and program version, one per line.
std::string OthersText(bool soundsOn, std::int32_t simulationSpeed, const std::string& version);

// Date-time patterns of the command item and the memo line, and of the control block.
inline constexpr const char* kStepTimePattern = "dd.mm.yyyy hh:mm:ss";
inline constexpr const char* kBlockStepTimePattern = "hh:nn:ss.zzz";

}  // namespace vormel
