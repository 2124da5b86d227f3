#pragma once
// The hammer dialog on the canvas: a card with the hammer, how it works, the cooldown badge (its
// label is the dialog's `text`: "READY" while the hammer can be used, the seconds left while it
// recharges), the use control and the resume control. Hidden until the in-game panel opens it.
#include <string>

#include "engine/Engine.h"

class HammerPanel;

namespace scene {

// The look of the use control and the badge: while the cooldown runs, the control is greyed
// and its caption tells the time left ("Wait 1:57"); once the hammer is ready again both
// take their own colours and the control its own caption back.
class HammerCooldownLook : public engine::ComponentOf<HammerCooldownLook> {
public:
    engine::Ref<engine::Image> useFace;
    engine::Ref<engine::Image> useIcon;
    engine::Ref<engine::Text> useCaption;
    engine::Ref<engine::Image> badge;
    engine::Color useColour, badgeColour;  // their colours while the hammer is ready

    // Whole seconds as minutes and seconds: 117 -> "1:57", 5 -> "0:05".
    static std::string Clock(int seconds);

    HammerCooldownLook() = default;
    HammerCooldownLook(const HammerCooldownLook&) = default;
    void OnCloned(const engine::CloneMap& m) override {
        useFace = m.Remap(useFace);
        useIcon = m.Remap(useIcon);
        useCaption = m.Remap(useCaption);
        badge = m.Remap(badge);
    }

protected:
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh();
};

HammerPanel* BuildHammerPanel(engine::World& w, engine::Object* canvas);

}  // namespace scene
