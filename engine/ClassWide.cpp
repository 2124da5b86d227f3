#include "engine/ClassWide.h"

namespace engine::classwide {

namespace {
// Made on first use: fields register while the program's files are initialised, in whatever
// order they come.
std::vector<Field>& Registry() {
    static std::vector<Field> fields;
    return fields;
}
}  // namespace

const std::vector<Field>& Fields() { return Registry(); }

const Field* Find(const void* address) {
    for (const Field& f : Registry())
        if (f.address == address) return &f;
    return nullptr;
}

void ResetAll() {
    const std::vector<Field>& fields = Registry();
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i].reset(fields[i].address);
}

void detail::Enrol(const Field& field) { Registry().push_back(field); }

}  // namespace engine::classwide
