/*
 * Hooks the file layer's flush callback, turns each descriptor it reports into a path, and keeps
 * those paths in order so that a test can ask what was flushed and when. The callback has no
 * object of its own, so it finds the log through `current`, which serves one log at a time.
 */
#include "support/Flushes.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/Files.h"

namespace support {

namespace {
FlushLog* current = nullptr;

// An absolute path with its links resolved, as the kernel names an open descriptor.
std::string Resolved(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : p.string();
}
}  // namespace

FlushLog::FlushLog() {
    current = this;
    engine::files::onFlushed = &FlushLog::Record;
}

FlushLog::~FlushLog() {
    engine::files::onFlushed = nullptr;
    current = nullptr;
}

void FlushLog::Record(int fd) {
    if (!current) return;
    char buf[4096];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
    std::lock_guard<std::mutex> lock(current->mutex_);
    // readlink writes no terminating null, so its returned length bounds the name; when it fails,
    // descriptor 7 is kept as "?fd 7".
    current->paths_.push_back(n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "?fd " + std::to_string(fd));
}

bool FlushLog::Flushed(const std::string& path) const {
    const std::string dir = Resolved(engine::files::Parent(path));
    const std::string self = Resolved(path);
    const std::string tmp = dir + "/" + engine::files::FileName(engine::files::TemporaryFor(path));
    std::lock_guard<std::mutex> lock(mutex_);
    auto bytes = std::find_if(paths_.begin(), paths_.end(), [&](const std::string& p) { return p == self || p == tmp; });
    // The folder is searched for only after the bytes' entry: file then folder passes, folder then
    // file does not.
    return bytes != paths_.end() && std::find(bytes + 1, paths_.end(), dir) != paths_.end();
}

std::string FlushLog::Said() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string s = "flushed:";
    for (const std::string& p : paths_) s += "\n  " + p;
    return s;
}

}  // namespace support
