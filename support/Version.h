// The program's own files: its path, names derived from it, and its product version, which
// the build embeds in the executable.
#pragma once

#include <string>

namespace vormel {

// Full path of the running executable.
std::string ExecutablePath();

// path with its extension (from the last "." of the file name on) replaced by ext, or ext
// appended when the file name has none.
std::string ChangeFileExt(const std::string& path, const std::string& ext);

// The product version embedded in the executable file as "major.minor.release.build", or
// empty when the file has none (or is no such file).
std::string ProductVersionText(const std::string& path);

// What a program prints for --version: its name, "(Vormel)" and the product version of the
// running executable, on one line.
std::string VersionBanner(const std::string& programName);

// Major and minor number of the product version joined by a full stop ("2.1"), or empty.
std::string ShortVersionText(const std::string& path);

}  // namespace vormel
