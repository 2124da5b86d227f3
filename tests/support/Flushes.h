#pragma once
// The flushes to the disk the engine's file layer makes while a FlushLog lives, by the path each
// flushed descriptor names. A test writes through the game's own code and then asks whether a
// file reached the disk:
//
//   support::FlushLog flushes;
//   host.Invoke(...);                                   // writes leaderboard.json
//   EXPECT_TRUE(flushes.Flushed(dir / "leaderboard.json")) << flushes.Said();
#include <mutex>
#include <string>
#include <vector>

namespace support {

class FlushLog {
public:
    FlushLog();
    ~FlushLog();
    FlushLog(const FlushLog&) = delete;
    FlushLog& operator=(const FlushLog&) = delete;

    // The new bytes of `path` were flushed (in the file itself, or in the temporary that is
    // renamed over it), and after them the entries of its folder, so that the name leads to them.
    bool Flushed(const std::string& path) const;
    // Every path flushed so far, one a line, for a failure's message.
    std::string Said() const;

private:
    // The preference store flushes from its writer thread.
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
    static void Record(int fd);
};

}  // namespace support
