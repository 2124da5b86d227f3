#pragma once
// The host application behind the two bridges. On a phone it is the app around the game; here
// it is the desktop host, or the recording host in tests and tools.
#include <deque>
#include <string>

namespace host {

enum class Bridge { Native, Ads };

class Host {
public:
    virtual ~Host() = default;
    // A call into the host; blocks until it answers.
    virtual std::string Invoke(Bridge bridge, int code, const std::string& msg) = 0;
    // A message for the player that comes from below the game rather than from a bridge call
    // (progress that cannot be saved). A host shows it the way it shows its own messages.
    virtual void TellPlayer(const std::string& text) { (void)text; }

    // Callbacks the host sends to a bridge, "code,message"; the game takes them on the main
    // thread at the start of a frame.
    void Post(Bridge bridge, std::string text) { queue_.push_back({bridge, std::move(text)}); }
    bool TakeCallback(Bridge& bridge, std::string& text) {
        if (queue_.empty()) return false;
        bridge = queue_.front().bridge;
        text = std::move(queue_.front().text);
        queue_.pop_front();
        return true;
    }

    // The host in use; none until the application installs one.
    static Host* Current();
    static void SetCurrent(Host* h);

private:
    struct Pending {
        Bridge bridge;
        std::string text;
    };
    std::deque<Pending> queue_;
};

}  // namespace host
