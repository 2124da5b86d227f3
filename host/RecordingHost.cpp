/*
 * Answers calls from prepared replies after logging each one. Invoke tries the responder, then the
 * oldest queued reply, then the fixed reply, and ends with empty text.
 */
#include "host/RecordingHost.h"

namespace host {

std::string RecordingHost::Invoke(Bridge bridge, int code, const std::string& msg) {
    calls_.push_back({bridge, code, msg});
    if (responder)
        if (auto r = responder(bridge, code, msg)) return *r;
    Slot slot{bridge, code};
    // A drained queue keeps its map entry, so it must also be tested for emptiness before front()
    // is used.
    if (auto q = queued_.find(slot); q != queued_.end() && !q->second.empty()) {
        std::string r = std::move(q->second.front());
        q->second.pop_front();
        return r;
    }
    if (auto f = fixed_.find(slot); f != fixed_.end()) return f->second;
    return {};
}

void RecordingHost::SetReply(Bridge bridge, int code, std::string reply) { fixed_[{bridge, code}] = std::move(reply); }

void RecordingHost::QueueReplies(Bridge bridge, int code, std::vector<std::string> replies) {
    // New replies join behind those still waiting for the same slot.
    auto& q = queued_[{bridge, code}];
    for (auto& r : replies) q.push_back(std::move(r));
}

void RecordingHost::ClearReplies() {
    fixed_.clear();
    queued_.clear();
}

std::vector<RecordingHost::Call> RecordingHost::CallsOf(Bridge bridge, int code) const {
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.bridge == bridge && c.code == code) out.push_back(c);
    return out;
}

}  // namespace host
