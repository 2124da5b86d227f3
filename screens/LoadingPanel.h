#pragma once
// The loading screen, the end point of a panel's scene switch. NextScene records the scene and
// loads it at once; a loading screen placed in a scene loads the recorded scene in the
// background when it starts, letting it take over two frames later.
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "screens/BasePanel.h"

class LoadingPanel : public BasePanel {
public:
    // The scene to load; survives scene switches.
    static std::string nextScene;
    // The running background load.
    std::shared_ptr<engine::AsyncOperation> async_operation;

    static void NextScene(const std::string& nextScene);
    void OnAfterAnimIn() override {}

    static constexpr const char* kSeqLoadScene = "LoadScene";
    LoadingPanel() = default;
    LoadingPanel(const LoadingPanel& o) : BasePanel(o) {}
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<LoadingPanel>(*this); }

protected:
    void Start() override;

private:
    engine::Sequence LoadScene(std::string sceneName);
};
