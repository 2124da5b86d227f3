// The reader of the save's entries (the preference file read member by member, a key that occurs
// twice kept with each value) against the reader of whole values, on any text: within the same
// limits, what one takes as an object the other takes member by member with the same keys and
// the same last values; neither follows a value past the nesting limit.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/Json.h"
#include "engine/Platform.h"
#include "fuzz/FuzzCheck.h"

using engine::json::Json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string whyWhole, whyMembers;
    const auto whole = engine::json::Parse(text, whyWhole);
    const auto members = engine::json::ParseMembers(text, whyMembers);
    FUZZ_CHECK(whole || !whyWhole.empty(), "a refused text without a reason");
    FUZZ_CHECK(members || !whyMembers.empty(), "refused entries without a reason");
    if (whole && whole->is_object()) {
        FUZZ_CHECK(members.has_value(), "an object read whole is refused member by member: " + whyMembers);
        std::map<std::string, const Json*> last;
        for (const auto& [k, v] : *members) last[k] = &v;
        FUZZ_CHECK(last.size() == whole->size(), "the member readers see other keys");
        for (const auto& [k, v] : last) {
            auto it = whole->find(k);
            FUZZ_CHECK(it != whole->end() && *it == *v, "the member " + engine::json::Quote(k) + " reads otherwise");
        }
    }
    if (whole && !whole->is_object()) FUZZ_CHECK(!members.has_value(), "entries out of a text that is no object");
    if (members)
        for (const auto& [k, v] : *members) (void)engine::json::Dump(v);  // within the depth: no overflow
    engine::Debug::Clear();
    return 0;
}
