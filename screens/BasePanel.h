#pragma once
// The base of every screen and dialog. A panel is shown by activating its scene object and
// hidden by deactivating it; several can be visible at once (a dialog over the in-game panel).
//
// A panel plays its in- and out-animation through the integer parameter "AnimState" of its
// animator (`switchAnim`), localises its active labels each time it is shown, and leaves through
// one of three guarded switches:
//   NextPanel(go)     out-animation, then hide this panel and show `go` (or, when `go` is already
//                     visible, call its OnBackPanel instead of showing it again)
//   NextScene(name)   out-animation, then hand over to the loading screen
//   NextFunction(fn)  out-animation, then call `fn`; the panel stays visible and busy
// A switch sets the busy flag `isEnd`; while it is set the switch operations and the panel's
// control handlers return at once, which swallows repeated taps during an out-animation.
#include <functional>
#include <string>

#include "engine/Engine.h"

class BasePanel : public engine::Component {
public:
    // The continuation a panel hands to NextFunction.
    using Function = engine::Event<>;

    static constexpr int PANEL_IN = 0;
    int PANEL_OUT = 1;
    // Delay between the press that starts a switch and the out-animation, in seconds.
    static constexpr float outBtnWaitTime = 0.16f;

    bool isEnd = false;
    // Drives the in- and out-animation; without it every switch acts at once.
    engine::Ref<engine::Animator> switchAnim;
    engine::Ref<engine::Object> nextGO;
    std::string nextScene;
    Function nextFunction;

    BasePanel() = default;
    BasePanel(const BasePanel& o);
    std::unique_ptr<engine::Component> CloneComponent() const override;
    void OnCloned(const engine::CloneMap& m) override;

    // Called on a panel that a NextPanel switch targets while it is already visible.
    virtual void OnBackPanel();
    // Called by panels whose in-animation has fully played (the base does nothing).
    virtual void OnAfterAnimIn();

    void PlaySwitchAnim(int value);
    // Every active text of the panel's subtree gets the translation of its object's name.
    void LocalizationLabel();
    // The translation of `key`, or `current` when there is none, with "\n" made a line break.
    static std::string LocalizedLabel(const std::string& key, const std::string& current);

    void NextPanel(engine::Object* nextGO);
    void NextScene(const std::string& nextScene);
    void NextFunction(Function nextFunction);
    void NextFunction(std::function<void()> fn);

    // Closes this panel back to the screen manager's `prePanel` with NextPanel. A dialog the
    // in-game panel paused the game for hands the game back instead (hide, then the in-game
    // panel's resume), so that closing it during play cannot leave the game paused behind the
    // menu. Returns at once while the panel is busy.
    void ReturnToPrePanel();

    // The sequence names the switches run under.
    static constexpr const char* kSeqPanel = "OnNextPanel";
    static constexpr const char* kSeqScene = "OnNextScene";
    static constexpr const char* kSeqFunction = "OnNextFunction";

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    enum class SwitchKind { Panel, Scene, Function };
    // The top safe-area inset of the screen, in canvas units.
    static float TopInset();

private:
    bool BeginSwitch();
    void RunSwitch(SwitchKind kind);
    void FinishSwitch(SwitchKind kind);
    engine::Sequence SwitchSequence(SwitchKind kind);
};
