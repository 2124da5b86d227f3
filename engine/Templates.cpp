/*
 * Maps resource paths to object handles in one process-wide table, where an entry whose object is
 * gone stays until replaced, erased or cleared, but counts as absent to Load and Has.
 */
#include "engine/Templates.h"

#include <map>

#include "engine/Platform.h"

namespace engine {

namespace {
std::map<std::string, Ref<Object>>& Table() {
    static std::map<std::string, Ref<Object>> table;
    return table;
}
}  // namespace

// Registering null removes the path; registering a used path replaces its template.
void Templates::Register(const std::string& path, Object* tmpl) {
    if (tmpl)
        Table()[path] = Ref<Object>(tmpl);
    else
        Table().erase(path);
}

Object* Templates::Load(const std::string& path) {
    auto it = Table().find(path);
    Object* o = it == Table().end() ? nullptr : it->second.Get();
    if (!o) Debug::Log("Templates: nothing at \"" + path + "\"");
    return o;
}

bool Templates::Has(const std::string& path) {
    auto it = Table().find(path);
    return it != Table().end() && it->second.Get() != nullptr;
}

void Templates::Clear() { Table().clear(); }

}  // namespace engine
