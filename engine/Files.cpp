/*
 * Wraps POSIX calls for examining, creating, copying, reading and replacing files, with failure
 * reported through results. ReadRegularFile vets the descriptor it has opened before taking any
 * bytes. WriteFileAtomically creates a temporary beside the target, writes, flushes, closes and
 * renames it, then flushes the folder; that order keeps a half-written file from appearing under
 * the final name. KeepCopy builds on both, comparing before it writes. The shared state is the
 * flush switch, the flush hook and one random token per process.
 */
#include "engine/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <random>

namespace engine::files {

namespace {
// stat follows links, so Exists, IsFile and IsDirectory answer for a link's target, and a link
// whose target is gone counts as absent.
bool StatOf(const std::string& path, struct stat& st) { return !path.empty() && ::stat(path.c_str(), &st) == 0; }
}  // namespace

bool Exists(const std::string& path) {
    struct stat st;
    return StatOf(path, st);
}

bool IsFile(const std::string& path) {
    struct stat st;
    return StatOf(path, st) && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool CreateDirectories(const std::string& path) {
    if (path.empty()) return false;
    if (IsDirectory(path)) return true;
    std::string parent = Parent(path);
    // Recurses upwards until a folder exists, then creates on the way back: for "a/b/c" with only
    // "a" present, "a/b" is made before "a/b/c". An empty parent means the current folder, and "/"
    // being its own parent must not recurse.
    if (!parent.empty() && parent != path && !IsDirectory(parent) && !CreateDirectories(parent)) return false;
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    // Another process may have made the folder since the check above; that counts as success,
    // while a file of that name does not.
    return errno == EEXIST && IsDirectory(path);
}

bool Remove(const std::string& path) {
    if (!Exists(path)) return true;
    if (IsDirectory(path)) return ::rmdir(path.c_str()) == 0;
    return ::unlink(path.c_str()) == 0;
}

bool RemoveAll(const std::string& path) {
    struct stat st;
    // lstat looks at the link itself, so a link to a folder is unlinked below and the folder it
    // points to is never entered.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
    if (DIR* d = ::opendir(path.c_str())) {
        // The names are gathered and the folder closed before anything is deleted, so the listing
        // is not read while it changes and no descriptor stays open per level of recursion.
        std::vector<std::string> names;
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
        for (const auto& n : names) RemoveAll(path + "/" + n);
    }
    // Failures on the entries are not collected above: whatever is left inside makes this rmdir
    // fail, and that is the result.
    return ::rmdir(path.c_str()) == 0;
}

bool CopyFile(const std::string& from, const std::string& to, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    int in = ::open(from.c_str(), O_RDONLY);
    if (in < 0) return fail("cannot open " + from);
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) {
        // The message is built before close, which could overwrite the errno it reads.
        bool r = fail("cannot create " + to);
        ::close(in);
        return r;
    }
    char buf[16384];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = fail("cannot read " + from);
            break;
        }
        // write may take fewer bytes than asked, so the rest is offered again from where it
        // stopped. The break here leaves only this inner loop; the check on ok after it ends the
        // copy.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                ok = fail("cannot write " + to);
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    ::close(in);
    // close can report a write error that was delayed until now. An earlier failure keeps its own
    // message.
    if (::close(out) != 0 && ok) ok = fail("cannot write " + to);
    return ok;
}

std::vector<std::string> ListFiles(const std::string& dir) {
    std::vector<std::string> out;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != ".." && IsFile(dir + "/" + n)) out.push_back(n);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

std::string Parent(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    // With trailing slashes gone, "a/b/" gives "a", "/a" gives "/", and a bare "a" gives an empty
    // string.
    auto slash = p.rfind('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

std::string FileName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Tidy(const std::string& path) {
    bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> parts;
    std::size_t i = 0;
    // The bound includes path.size() so that the last part is handled too; an empty part there is
    // dropped.
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (part == "..") {
            // ".." cancels the part before it. With nothing to cancel it is kept in a relative
            // path and dropped at the root: "a/../../b" becomes "../b", while "/a/../../b" becomes
            // "/b".
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else if (!absolute) parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t k = 0; k < parts.size(); ++k) out += (k ? "/" : "") + parts[k];
    return out.empty() ? "." : out;
}

std::string Stem(const std::string& path) {
    std::string name = FileName(path);
    auto dot = name.rfind('.');
    // A leading dot does not start an extension, so ".config" stays whole; "a.tar.gz" gives
    // "a.tar".
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string MakeTempDirectory(const std::string& prefix) {
    std::string base = "/tmp";
    if (const char* t = std::getenv("TMPDIR"); t && *t && IsDirectory(t)) base = t;
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string p = base + "/" + prefix + "-" + std::to_string(rd()) + std::to_string(rd());
        // mkdir both tests the name and claims it, so two processes cannot get the same folder.
        // Only a taken name is worth another draw; other errors would repeat.
        if (::mkdir(p.c_str(), 0700) == 0) return p;
        if (errno != EEXIST) break;
    }
    return {};
}

ReadStatus ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& why) {
    text.clear();
    why.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, for good.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
        why = std::strerror(errno);
        return ReadStatus::Refused;
    }
    struct stat st;
    // Checking the open descriptor rather than the path means the file examined is the one read,
    // even if the path is replaced meanwhile. From here on an empty why means success so far.
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode)    ? "it is a folder, not a file"
              : S_ISFIFO(st.st_mode) ? "it is a pipe, not a file"
              : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "it is a device, not a file"
                                                           : "it is not a regular file";
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = "it is larger than " + std::to_string(maxBytes) + " bytes";
    }
    if (why.empty()) {
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR) continue;
                why = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            text.append(buf, static_cast<std::size_t>(n));
            if (text.size() > maxBytes) {  // it grew while it was read
                why = "it is larger than " + std::to_string(maxBytes) + " bytes";
                break;
            }
        }
    }
    ::close(fd);
    if (why.empty()) return ReadStatus::Read;
    // Bytes read before a failure are discarded, so text is filled only when the status is Read.
    text.clear();
    return ReadStatus::Refused;
}

std::string TemporaryFor(const std::string& path) {
    // Drawn at the first call and then fixed, so a later write to the same path finds and removes
    // this process's own leftover.
    static const std::string token = [] {
        std::random_device rd;
        char buf[20];
        std::snprintf(buf, sizeof buf, "%08x%04x", rd(), rd() & 0xffffu);
        return std::string(buf);
    }();
    return path + ".tmp-" + token;
}

int CreateTemporary(const std::string& tmp, std::string& error) {
    // A file under this process's own name can only be this process's, left by a write that
    // failed half-way; anything else there (a folder, another writer's file) makes the open fail.
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) error = "cannot create " + tmp + " (" + std::strerror(errno) + ")";
    return fd;
}

bool syncToDisk = true;
void (*onFlushed)(int fd) = nullptr;

bool SyncFile(int fd) {
    // Switched off, this reports success without calling the hook, so onFlushed hears only of real
    // flushes.
    if (!syncToDisk) return true;
    while (::fsync(fd) != 0)
        if (errno != EINTR) return false;
    if (onFlushed) onFlushed(fd);
    return true;
}

void SyncFolder(const std::string& dir) {
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    SyncFile(dfd);
    ::close(dfd);
}

namespace {
bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// FNV-1a: enough to tell kept copies apart by name; equal names are compared byte for byte.
std::string HashName(const std::string& data) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : data) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}
}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& data, std::string& error) {
    const std::string tmp = TemporaryFor(path);
    int fd = CreateTemporary(tmp, error);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, data) && SyncFile(fd);
    // Saved at once because close may change errno; the message below needs the error of the step
    // that failed first.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        error = "writing " + tmp + " failed (" + std::strerror(err) + ")";
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + " (" + std::strerror(errno) + ")";
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename has already succeeded, so a folder that cannot be flushed does not turn the
    // result into a failure.
    SyncFolder(Parent(path));
    return true;
}

std::string KeepCopy(const std::string& stem, const std::string& ext, const std::string& data, std::string& error) {
    const std::string base = stem + "-" + HashName(data);
    // Tries base + ext, then base + "-2" + ext and so on up to "-8".
    for (int n = 1; n <= 8; ++n) {
        std::string path = base + (n == 1 ? "" : "-" + std::to_string(n)) + ext;
        std::string old, why;
        // With data.size() as the limit, a longer file is refused and the next name tried; it
        // could not be equal anyway.
        ReadStatus st = ReadRegularFile(path, data.size(), old, why);
        if (st == ReadStatus::Read && old == data) return path;  // kept before
        if (st != ReadStatus::Missing) continue;                // another content under this hash
        if (!WriteFileAtomically(path, data, error)) return {};
        return path;
    }
    error = "no free name for a copy beside " + stem;
    return {};
}

}  // namespace engine::files
