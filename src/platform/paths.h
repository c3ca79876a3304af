// Maps paths in their stored Windows form (CP932 bytes, backslashes, ".\"
// prefixes, any letter case) to real paths on this system.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {
// Whether asking for the name `requested` (one path component, CP932) opens
// the entry `onDisk` (a name as this system's folder holds it), as Windows
// decides, where the projects come from: the dots and blanks ending the
// requested name are dropped; then the names are equal as spelt, or equal
// but for the case of the letters CP932 holds (ASCII, full-width Latin,
// Greek, Cyrillic, Roman numerals; a full-width letter is never its ASCII
// one), for the JIS or Windows Unicode spelling of 〜 — − ‖ ¢ £ ¬, and for
// an overline where a plain Shift-JIS converter wrote the tilde.
bool NameOpens(std::string_view requested, std::string_view onDisk);

// The operating-system path (UTF-8) for a stored path. Relative paths stay
// relative to the current directory. Each component finds the entry of its
// folder that it opens (NameOpens); a component that matches nothing keeps
// its converted spelling, so new files can be created.
std::string ResolvePath(std::string_view stored);
bool FileExists(std::string_view stored);       // a regular file
bool DirectoryExists(std::string_view stored);
bool PathExists(std::string_view stored);
bool CreateDirectory(std::string_view stored);  // one level; true if it exists
bool DeleteFile(std::string_view stored);
// Entry names (CP932) of a folder, without "." and "..".
std::vector<std::string> ListDirectory(std::string_view stored, bool wantDirs, bool wantFiles);
// The current directory in stored form (CP932, '/' kept as the OS gives it).
std::string GetCurrentDirectory();
bool SetCurrentDirectory(std::string_view stored);
bool IsAbsolutePath(std::string_view stored);
// Forget cached listings (after the program itself creates or removes files
// the cache is refreshed automatically; this is for outside changes).
void FlushPathCache();
// The program itself made, removed or replaced the entry at osPath (an OS
// path as ResolvePath gives it): the cached listings of its folder and of
// the entry itself are dropped.
void NotePathChanged(std::string_view osPath);
}  // namespace plat
