#pragma once
// Scenes by name. A scene is the function that builds its objects; the game registers its
// scenes and loads them by name, at once or in the background. Loading replaces every root
// object not marked to survive it (World::LoadScene). The switch itself happens at the start of
// a frame, never in the middle of one, so the code that asked for it finishes first.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class World;

// A background load. The scene is ready at once (there is nothing to read from disk); it is
// switched to at the start of the first frame in which `allowSceneActivation` is set.
struct AsyncOperation {
    std::string sceneName;
    bool allowSceneActivation = true;
    bool isDone = false;
    float progress = 0;  // 0.9 while held back, 1 when done
};

class SceneManager {
public:
    using Builder = std::function<void(World&)>;
    static void Register(const std::string& name, Builder build);
    static bool Has(const std::string& name);
    // Forgets every scene (tests).
    static void Clear();

    // Replaces the current world's scene with `name` at the start of the next frame; false
    // (with a log line) when no such scene is registered.
    static bool LoadScene(const std::string& name);
    // As LoadScene, but held back until the operation's allowSceneActivation is set; null (with
    // a log line) when no such scene is registered.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // The name of the last scene switched to.
    static const std::string& activeScene();
};

}  // namespace engine
