#pragma once
// The panel shown while a game is played: best score, frame-rate readout, the pause, restart,
// hammer and settings controls, the tap-to-start prompt the menu puts over the board, and the
// tutorial's hint objects. It owns the pause-and-resume protocol of the dialogs: every dialog it
// opens pauses the game the same way (PauseForDialog), and every dialog that hands the game back
// calls OnResume, which lets the game run again 0.5 s later.
#include "engine/Engine.h"
#include "screens/BasePanel.h"

class GamePanel : public BasePanel {
public:
    // The touch that pressed a dialog's control must not act on the board: the falling block
    // performs no step while this is set and clears it in its first frame with the game running.
    static bool IsCancel;
    // The player has started play (the start tap, or the end of the tutorial).
    static bool IsTap;

    // The time scale restored when the game resumes.
    float cacheTimeScale = 1;
    engine::Ref<engine::Text> BestRecordText;
    engine::Ref<engine::Text> text;          // frame-rate readout
    float time = 0;
    int count = 0;
    engine::Ref<engine::Text> txtTip4Text;   // tip for the hammer on an empty board
    // Fade of the tap-to-start prompt: false = fading out.
    bool back = false;
    float a = 255;
    // The tutorial's hint hands and arrows.
    engine::Ref<engine::Object> Hand, Arrow, Hand1, Arrow1, Hand2, Hand3, Arrow3, Hand4, Arrow4;

    GamePanel() = default;
    GamePanel(const GamePanel&) = default;
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<GamePanel>(*this); }
    void OnCloned(const engine::CloneMap& m) override;

    // Controls.
    void OnPause();
    void OnRestart();
    void OnHammer();
    void OnSetting();
    void OnRevive();
    // Hands the game back: play runs again 0.5 s later.
    void OnResume();
    void GameStart() { OnResume(); }
    void GameResume();
    void CloseTipText();
    void TextBreathe(engine::Text* t);
    void OnBackPanel() override;

    // Pauses the game for a dialog and shows it: this panel goes busy, the game's status is
    // PAUSE, the game is stored and marked paused. A dialog that is not in the scene pauses
    // nothing, so a missing dialog cannot leave the game paused with nothing to close.
    void PauseForDialog(BasePanel* dialog);
    // The dialog the game was last paused for while it has not been handed back, or null.
    BasePanel* PausedFor() const { return pausedFor.Get(); }
    // True while this panel is shown and the game is paused for `dialog`.
    bool HoldsGameFor(const BasePanel* dialog) const;
    // Whether the tap-to-start prompt may take a press now: this panel is shown, idle and not
    // covered by another panel (the menu or a dialog), the game is not over and not held for an
    // open dialog. A game left paused behind the menu does wait for the tap once the menu hands
    // it over; that tap is what resumes it.
    bool TakesStartTap() const;
    // Whether a press at a screen point lands on a control (something that takes clicks or
    // drags), which then gets the press instead of the prompt.
    bool PressOnControl(engine::Vec2 screen) const;

    static constexpr const char* kGameResume = "GameResume";
    static constexpr const char* kCloseTipText = "CloseTipText";
    static constexpr const char* kGameRevive = "GameRevive";

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

private:
    // The player went away (the application went to the background, or its window lost the
    // focus): play pauses with the pause dialog.
    void PauseForAbsence();
    engine::Sequence GameRevive();
    void BackKey() { OnPause(); }
    // Pauses the game for the pause dialog, whatever was about to resume it.
    void HoldForPauseDialog();
    static BasePanel* PauseDialog();
    engine::Ref<BasePanel> pausedFor;
    bool inBackground = false;  // between the application's pause and its resume
};
