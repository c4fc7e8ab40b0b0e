#pragma once
// Paths that movies pass. Every one is relative to the folder of the running executable and
// joined to it by plain concatenation. Skins were written on Windows, so a backslash is a
// folder separator, and a name that differs from an existing file only in letter case still
// finds that file.
#include <string>
#include <string_view>

namespace gk {

// The running host's executable folder, with a trailing '/' (the host is built with it).
const std::string& ExeFolder();
// The path of the running executable itself.
std::string ExePath();
// The folder of the running executable, with a trailing '/' ("./" when it cannot be found).
std::string RunningExeFolder();

// ExeFolder() + relative, with backslashes as separators and each part matched to an existing
// file or folder without regard to case where the exact name does not exist.
std::string ResolveMoviePath(std::string_view relative);

// Whether a name a movie passes steps out of the executable's folder: one of its parts, between
// '/' or '\' separators, is "..". Files a movie writes or reads by such a name could be any
// file the user may touch, so INI files and downloads refuse them (movie paths do not).
bool HasParentStep(std::string_view relative);

// Whether a name a movie passes is written as an absolute path, as Windows reads it: a leading
// separator ("/x", "\x", "\\server\share") or a drive ("C:\x", "C:x").
bool LooksAbsolute(std::string_view path);

// Matches each part of an absolute path to an existing entry without regard to case, where
// the exact name does not exist; parts that match nothing are kept as they are.
std::string MatchExistingCase(std::string_view path);

}  // namespace gk
