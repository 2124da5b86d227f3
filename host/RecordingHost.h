#pragma once
// A host for tests and tools: it answers every call from a table of replies and keeps every
// call it was given, in order.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/Host.h"

namespace host {

class RecordingHost : public Host {
public:
    struct Call {
        Bridge bridge;
        int code;
        std::string msg;
    };

    std::string Invoke(Bridge bridge, int code, const std::string& msg) override;
    // Kept in `told`, in order.
    void TellPlayer(const std::string& text) override { told.push_back(text); }
    std::vector<std::string> told;

    // The reply to every call of (bridge, code) from now on.
    void SetReply(Bridge bridge, int code, std::string reply);
    // Replies for the next calls of (bridge, code), one each, before the fixed reply (or the
    // empty text) applies again.
    void QueueReplies(Bridge bridge, int code, std::vector<std::string> replies);
    void ClearReplies();
    // Answers a call before the table is consulted when it returns a value.
    std::function<std::optional<std::string>(Bridge, int, const std::string&)> responder;

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> CallsOf(Bridge bridge, int code) const;
    std::size_t CountOf(Bridge bridge, int code) const { return CallsOf(bridge, code).size(); }
    void ClearCalls() { calls_.clear(); }

private:
    using Slot = std::pair<Bridge, int>;
    std::map<Slot, std::string> fixed_;
    std::map<Slot, std::deque<std::string>> queued_;
    std::vector<Call> calls_;
};

// Installs a host as the current one for a scope and puts the previous one back after it.
class ScopedHost {
public:
    explicit ScopedHost(Host* h) : previous_(Host::Current()) { Host::SetCurrent(h); }
    ~ScopedHost() { Host::SetCurrent(previous_); }
    ScopedHost(const ScopedHost&) = delete;
    ScopedHost& operator=(const ScopedHost&) = delete;

private:
    Host* previous_;
};

}  // namespace host
