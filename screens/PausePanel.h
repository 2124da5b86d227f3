#pragma once
// The pause dialog, opened by the in-game panel's pause (its control, the back key, or the
// application going to the background). It resumes, goes home, restarts, switches the sound,
// shows the leaderboard and schedules the daily reminder.
#include <string>

#include "screens/BasePanel.h"

class PausePanel : public BasePanel {
public:
    engine::Ref<engine::Image> SoundBtn;

    PausePanel() = default;
    PausePanel(const PausePanel&) = default;
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<PausePanel>(*this); }
    void OnCloned(const engine::CloneMap& m) override;

    void OnResume();
    void OnBackHome();
    void OnRestart();
    void OnSoundSwitch(bool isOpen);
    void OnRank();
    void RequestLocalNotice();
    void AddNotification();
    void OnRequestLocalNotice(int type, std::string msg);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
