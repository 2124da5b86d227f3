#pragma once
// The few file-system operations the game needs, on plain POSIX calls so that the same code runs
// natively and on WASI (whose C++ library has no std::filesystem). None of them throws; each
// reports failure by its result.
#include <string>
#include <vector>

namespace engine::files {

bool Exists(const std::string& path);
bool IsFile(const std::string& path);
bool IsDirectory(const std::string& path);
// Creates the folder and any missing parents; true when it exists afterwards.
bool CreateDirectories(const std::string& path);
// Removes a file or an empty folder; true when nothing is left at the path.
bool Remove(const std::string& path);
// Removes a file or a folder with everything in it.
bool RemoveAll(const std::string& path);
// Copies a file's bytes to a new or replaced file; false (with `error` set) when it could not.
bool CopyFile(const std::string& from, const std::string& to, std::string* error = nullptr);
// The names of the regular files directly in a folder, sorted; empty when it cannot be read.
std::vector<std::string> ListFiles(const std::string& dir);
// The part of a path before its last '/' ("" when there is none), and the part after it.
std::string Parent(const std::string& path);
std::string FileName(const std::string& path);
// The path with "." and ".." parts and doubled slashes folded away, by its text alone.
std::string Tidy(const std::string& path);
// The file name without its last extension ("click.wav" -> "click").
std::string Stem(const std::string& path);
// A new empty folder under the system's temporary folder, named "<prefix>-<random>"; "" when
// none could be made.
std::string MakeTempDirectory(const std::string& prefix);

}  // namespace engine::files
