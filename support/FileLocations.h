// Where a program of the simulator keeps its files, run from the build folder or installed
// into a prefix (<prefix>/bin beside <prefix>/share/vormel): the log files and the spoken
// announcements.
#pragma once

#include <string>

namespace vormel {

// The folder of the program's log files: $VORMEL_LOG_DIR when set (so that several servers
// on one host keep separate logs); else beside the executable when that folder is writable
// and not an installed prefix; else $XDG_STATE_HOME/vormel (default ~/.local/state/vormel).
// The folder is created when missing; the path is absolute.
std::string LogFolder(const std::string& executablePath);

// The path the log files are named after: LogFolder + "/" + the executable's file name.
std::string LogFilesPath(const std::string& executablePath);

// The installed data of the program: <prefix>/share/vormel for an executable in <prefix>/bin.
std::string InstalledDataFolder(const std::string& executablePath);

// The folder of the spoken announcements: "../WAV" relative to the current directory when it
// exists (the build folder), otherwise the installed <prefix>/share/vormel/WAV.
std::string SoundFolder(const std::string& executablePath);

}  // namespace vormel
