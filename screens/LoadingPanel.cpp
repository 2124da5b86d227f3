/*
 * Carries the name of the next scene across a scene load in a class-wide string, then turns it
 * into a background load run as a sequence.
 */
#include "screens/LoadingPanel.h"

#include "engine/ClassWide.h"

QORB_CLASSWIDE(LoadingPanel::nextScene);

void LoadingPanel::NextScene(const std::string& scene) {
    nextScene = scene;
    engine::SceneManager::LoadScene(nextScene);
}

void LoadingPanel::Start() {
    BasePanel::Start();
    if (nextScene.empty()) {
        engine::Debug::Log("LoadingPanel: no scene to load");
        return;
    }
    StartSequence(kSeqLoadScene, LoadScene(nextScene));
}

// Taking the name by value gives the coroutine its own copy, independent of later changes to
// nextScene.
engine::Sequence LoadingPanel::LoadScene(std::string sceneName) {
    async_operation = engine::SceneManager::LoadSceneAsync(sceneName);
    if (!async_operation) co_return;
    async_operation->allowSceneActivation = false;
    co_await engine::WaitEndOfFrame();
    co_await engine::WaitEndOfFrame();
    async_operation->allowSceneActivation = true;
}
