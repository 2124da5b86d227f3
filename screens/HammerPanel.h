#pragma once
// The hammer dialog. Opened by the in-game panel's hammer button with the game paused; its use
// control arms the hammer (the next tap on an occupied cell destroys that block) and starts the
// cooldown, after which the dialog refuses to arm again until the cooldown has run out. While the
// cooldown runs, the dialog's label `text` shows the seconds left; otherwise it shows its own
// localised text.
//
// The cooldown itself (IsAdsTime, NgsTim, AdsTimeCount) belongs to the board (GetPosition), which
// ticks it once per second of game time and writes the seconds left into `text`.
#include <memory>
#include <string>

#include "screens/BasePanel.h"

class HammerPanel : public BasePanel {
public:
    // Hammer mode: armed and not yet used.
    static bool IsUseHammer;

    // The label that shows the seconds left of the cooldown while it runs.
    engine::Ref<engine::Text> text;
    // The label's own (localised) text, remembered each time the dialog is shown.
    std::string oldText;

    HammerPanel() { PANEL_OUT = 1; }
    HammerPanel(const HammerPanel& o) : BasePanel(o), text(o.text) {}
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<HammerPanel>(*this); }
    void OnCloned(const engine::CloneMap& m) override;

    // Controls (bound in the scene).
    void OnVideoHammer();  // use: arm the hammer and start the cooldown, then play on
    void OnResume();       // close and play on without arming
    void OnClose();        // the back key
    void OnBackKeyEvent();

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    // The continuation of the use and close controls: hide the dialog, then hand the game back.
    void HandBack();
};
