#include "core/Records.h"

#include <cstdio>

#include "core/DateTime.h"

namespace vormel {

std::string SixDigits(std::int32_t n) {
  char buf[16];
  const long long v = n;
  std::snprintf(buf, sizeof buf, v < 0 ? "-%06lld" : "%06lld", v < 0 ? -v : v);
  return buf;
}

std::string TSrvMsgRec::TextForm() const {
  return FormatDateTime("yyyymmdd hh:nn:ss.zzz", Time) + SixDigits(MsgId) + SixDigits(SoundId) +
         Text;
}

}  // namespace vormel
