#pragma once
// The small settings screen opened by the settings controls of the menu and the in-game panel:
// the sound switch, the daily reminder, the leaderboard, how to play and, during a game, the way
// home (the quit question). It closes back to the panel that opened it, also after a visit to the
// how-to-play screen (which returns here); opened over a running game it holds the game paused
// while it is shown and hands it back when it closes.
#include "screens/BasePanel.h"

class SettingsPanel : public BasePanel {
public:
    engine::Ref<engine::Image> SoundImage;  // the switch's icon
    engine::Ref<engine::Text> SoundState;   // "On" / "Off", localised by key
    engine::Ref<engine::Object> HomeBtn;    // shown only over a game

    SettingsPanel() = default;
    SettingsPanel(const SettingsPanel&) = default;
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<SettingsPanel>(*this); }
    void OnCloned(const engine::CloneMap& m) override;

    void OnSoundSwitch();
    void OnReminder();
    void OnRank();
    void OnHowToPlay();
    void OnHome();
    void OnClose();

    // Opens the panel from the menu's settings control.
    static void OpenFromMenu();
    // Opens the panel from the in-game panel's settings control.
    static void OpenFromGame();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowSoundState();
    // The panel that opened this screen, which it closes back to. The screen manager's
    // `prePanel` names whoever left a panel last, so after the how-to-play screen returned here
    // it names that screen, not the opener.
    engine::Ref<BasePanel> opener_;
    // The screen opened from here that is expected back (how to play), while it is out.
    engine::Ref<BasePanel> child_;
};
