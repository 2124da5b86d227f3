/*
 * Keeps scene builders in a process-wide table and switches scenes through work posted to the
 * current World. A load looks up the builder, posts Poll and hands back the operation that Poll
 * later marks done. LoadScene takes the same path but drops the handle, so activation keeps its
 * default of true.
 */
#include "engine/SceneManager.h"

#include <map>

#include "engine/Platform.h"
#include "engine/World.h"

namespace engine {

namespace {
std::map<std::string, SceneManager::Builder>& Table() {
    static std::map<std::string, SceneManager::Builder> table;
    return table;
}
std::string& Active() {
    static std::string name;
    return name;
}

const SceneManager::Builder* Find(const std::string& name) {
    auto it = Table().find(name);
    // A name registered with an empty function counts as not registered.
    if (it == Table().end() || !it->second) {
        Debug::Log("SceneManager: no scene \"" + name + "\"");
        return nullptr;
    }
    return &it->second;
}

// Checks the operation at the start of each frame until it may switch, then switches.
void Poll(World* w, std::shared_ptr<AsyncOperation> op, SceneManager::Builder build) {
    if (!op->allowSceneActivation) {
        // The capture shares ownership, so the operation survives even if the caller drops its
        // pointer.
        w->Post([w, op, build] { Poll(w, op, build); });
        return;
    }
    // Set before the load, so code run by LoadScene already sees the new name.
    Active() = op->sceneName;
    w->LoadScene(build);
    op->progress = 1;
    op->isDone = true;
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder build) { Table()[name] = std::move(build); }
bool SceneManager::Has(const std::string& name) { return Table().count(name) && Table()[name]; }
void SceneManager::Clear() {
    Table().clear();
    Active().clear();
}
const std::string& SceneManager::activeScene() { return Active(); }

bool SceneManager::LoadScene(const std::string& name) {
    auto op = LoadSceneAsync(name);
    return op != nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    const Builder* build = Find(name);
    World* w = World::Current();
    if (!build || !w) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    op->progress = 0.9f;
    // Copied so that a later Register or Clear cannot change a load already under way.
    Builder b = *build;
    w->Post([w, op, b] { Poll(w, op, b); });
    return op;
}

}  // namespace engine
