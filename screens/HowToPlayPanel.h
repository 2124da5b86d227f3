#pragma once
// The how-to-play screen: the gestures and the merge rule on one page. Shown by a control of the
// scene (the menu's how-to-play control records the menu as the panel to return to first) and
// closed with its close control or the back key, back to the screen manager's `prePanel`.
#include "engine/Engine.h"
#include "screens/BasePanel.h"

class KeyBoardListener;

class HowToPlayPanel : public BasePanel {
public:
    // The close control (and the back key while the screen is shown).
    void OnGotIt();
    void OnBackPanel() override;
    void OnAfterAnimIn() override {}

    HowToPlayPanel() = default;
    HowToPlayPanel(const HowToPlayPanel&) = default;
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<HowToPlayPanel>(*this); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The listener the handler was added to, so it is removed from the same one.
    engine::Ref<KeyBoardListener> subscribed_;
    // The panel that was `prePanel` when this screen was shown: the one it closes back to (the
    // menu, or the settings screen when opened from there).
    engine::Ref<BasePanel> opener_;
};
