#pragma once
// The few file-system operations the game needs, on plain POSIX calls so that the same code runs
// natively and on WASI (whose C++ library has no std::filesystem). None of them throws; each
// reports failure by its result.
#include <cstddef>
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

// What reading a file from outside found.
enum class ReadStatus { Read, Missing, Refused };
// Reads a whole regular file of at most `maxBytes` bytes into `text` (a link is followed to its
// file). Missing: nothing at the path (or a part of it is not a folder). Refused, with `why` for
// the log and the player: something that is not a regular file (a FIFO, a device, a folder:
// nothing is read from it and nothing waits for it), a longer file, or a read error.
ReadStatus ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& why);

// The temporary file in which this process writes a new `path` before renaming it over the old
// one: beside it (the rename stays on one file system), with a name drawn once per process, so
// that two copies of the game never write into one temporary.
std::string TemporaryFor(const std::string& path);
// Makes that temporary, new: O_CREAT | O_EXCL | O_NOFOLLOW, so whatever already has its name (a
// link planted there, another writer's file) is neither followed nor written. The open
// descriptor, or -1 with `error` set.
int CreateTemporary(const std::string& tmp, std::string& error);
// Flushes a written file's bytes to the disk (fsync of the descriptor). A tool whose files
// are thrown away when it ends (the bot, in a temporary folder) may turn the flushes off; the
// replaces stay atomic.
extern bool syncToDisk;
bool SyncFile(int fd);
// Told of every descriptor SyncFile has flushed (a file's, or a folder's), while it is open:
// how a test sees which files reach the disk. The game sets none.
extern void (*onFlushed)(int fd);
// Flushes a folder's entries (a rename in it) to the disk.
void SyncFolder(const std::string& dir);
// Replaces the file at `path` with `data` in one step: the temporary above written, flushed,
// renamed over the old one, the folder flushed. A crash leaves the old file or the new one; a
// failure (false, `error` set) leaves the old one and no temporary.
bool WriteFileAtomically(const std::string& path, const std::string& data, std::string& error);

// Keeps `data` as a file of its own, "<stem>-<hash><ext>" (a hash of the bytes), written as
// above: the same bytes kept again find their earlier copy instead of making another. The path
// of the copy, or "" with `error` set.
std::string KeepCopy(const std::string& stem, const std::string& ext, const std::string& data, std::string& error);

}  // namespace engine::files
