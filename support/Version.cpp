#include "support/Version.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "support/TextUtils.h"

namespace vormel {
namespace {

constexpr std::uint32_t kVersionSignature = 0x56524556;  // "VERV", see ProductVersion.cpp.in
constexpr const char kVersionSection[] = ".vormel_version";

template <class T>
bool ReadAt(std::ifstream& in, std::uint64_t offset, T& value) {
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(&value), sizeof value);
  return static_cast<bool>(in);
}

// The two 32-bit halves of the product version, found in the named section of a 64-bit
// little-endian ELF file.
std::optional<std::array<std::uint32_t, 2>> ReadVersionSection(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char ident[16];
  if (!in.read(reinterpret_cast<char*>(ident), sizeof ident)) return std::nullopt;
  if (std::memcmp(ident,
                  "\x7f"
                  "ELF",
                  4) != 0 ||
      ident[4] != 2 || ident[5] != 1) {
    return std::nullopt;
  }
  std::uint64_t shoff = 0;
  std::uint16_t shentsize = 0, shnum = 0, shstrndx = 0;
  if (!ReadAt(in, 0x28, shoff) || !ReadAt(in, 0x3A, shentsize) || !ReadAt(in, 0x3C, shnum) ||
      !ReadAt(in, 0x3E, shstrndx) || shentsize < 0x40 || shstrndx >= shnum) {
    return std::nullopt;
  }
  auto sectionField = [&](std::uint16_t index, unsigned field, auto& value) {
    return ReadAt(in, shoff + std::uint64_t{index} * shentsize + field, value);
  };
  std::uint64_t namesOffset = 0, namesSize = 0;
  if (!sectionField(shstrndx, 0x18, namesOffset) || !sectionField(shstrndx, 0x20, namesSize)) {
    return std::nullopt;
  }
  for (std::uint16_t i = 0; i < shnum; ++i) {
    std::uint32_t nameIndex = 0;
    std::uint64_t offset = 0, size = 0;
    if (!sectionField(i, 0x00, nameIndex) || !sectionField(i, 0x18, offset) ||
        !sectionField(i, 0x20, size)) {
      return std::nullopt;
    }
    char name[sizeof kVersionSection] = {};
    if (nameIndex + sizeof name > namesSize) continue;
    in.seekg(static_cast<std::streamoff>(namesOffset + nameIndex));
    if (!in.read(name, sizeof name)) return std::nullopt;
    if (std::memcmp(name, kVersionSection, sizeof name) != 0) continue;
    std::array<std::uint32_t, 3> words{};
    if (size < sizeof words || !ReadAt(in, offset, words)) return std::nullopt;
    if (words[0] != kVersionSignature) return std::nullopt;
    return std::array<std::uint32_t, 2>{words[1], words[2]};
  }
  return std::nullopt;
}

}  // namespace

std::string ExecutablePath() {
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExt ? path.substr(0, dot) : path) + ext;
}

std::string ProductVersionText(const std::string& path) {
  const auto version = ReadVersionSection(path);
  if (!version) return std::string();
  const auto [ms, ls] = *version;
  char text[48];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF);
  return text;
}

std::string VersionBanner(const std::string& programName) {
  return programName + " (Vormel) " + ProductVersionText(ExecutablePath()) + "\n";
}

std::string ShortVersionText(const std::string& path) {
  const std::string v = ProductVersionText(path);
  const std::size_t p1 = v.find('.');
  if (p1 == std::string::npos) return std::string();
  const std::uint8_t p2 = PosFrom(".", v, static_cast<std::uint8_t>(p1 + 2));
  return p2 == 0 ? std::string() : LeftStr(v, static_cast<std::uint8_t>(p2 - 1));
}

}  // namespace vormel
