#pragma once
// The hammer dialog on the canvas: a card with the hammer, how it works, the cooldown badge (its
// label is the dialog's `text`: "READY" while the hammer can be used, the seconds left while it
// recharges), the use control and the resume control. Hidden until the in-game panel opens it.
#include <string>

#include "engine/Engine.h"

class HammerPanel;

namespace scene {

// The look of the use control and the badge: while the cooldown runs, the control is greyed
// (the badge, the dialog's `text`, tells the seconds left); once the hammer is ready again both
// take their own colours back.
class HammerCooldownLook : public engine::ComponentOf<HammerCooldownLook> {
public:
    engine::Ref<engine::Image> useFace;
    engine::Ref<engine::Image> useIcon;
    engine::Ref<engine::Image> badge;
    engine::Color useColour, badgeColour;  // their colours while the hammer is ready

    HammerCooldownLook() = default;
    HammerCooldownLook(const HammerCooldownLook&) = default;
    void OnCloned(const engine::CloneMap& m) override {
        useFace = m.Remap(useFace);
        useIcon = m.Remap(useIcon);
        badge = m.Remap(badge);
    }

protected:
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh();
};

// The in-game hammer button while the hammer recharges: greyed, its icon faint, and the seconds
// left on it (the count the dialog's badge shows). It still opens the dialog.
class HammerButtonLook : public engine::ComponentOf<HammerButtonLook> {
public:
    engine::Ref<engine::Image> face;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> seconds;
    engine::Color faceColour;  // while the hammer is ready

    HammerButtonLook() = default;
    HammerButtonLook(const HammerButtonLook&) = default;
    void OnCloned(const engine::CloneMap& m) override {
        face = m.Remap(face);
        icon = m.Remap(icon);
        seconds = m.Remap(seconds);
    }
    // Gives the button its look; called by the board's cooldown tick, and every frame.
    void Refresh();

protected:
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
};

// The hammer button's look on the in-game panel's button (`parts` of its RoundButton).
void AddHammerButtonLook(engine::World& w, engine::Object* button, engine::Image* face, engine::Image* icon);

HammerPanel* BuildHammerPanel(engine::World& w, engine::Object* canvas);

}  // namespace scene
