#pragma once
// The main menu: shown at start-up and whenever the player goes home from a game. It starts or
// continues a game, shows the leaderboard, shares a screenshot, switches the sound, opens the
// settings and how-to-play screens, and schedules the daily reminder the first time it shows.
// The share sequence and the reminder procedure here are the ones the result screen and the
// pause dialog reuse (ShareFlow, NoticeFlow).
#include <string>

#include "engine/Engine.h"
#include "screens/BasePanel.h"

class MenuPanel : public BasePanel {
public:
    bool firstIn = true;
    engine::Ref<engine::Image> SoundImage;
    engine::Ref<engine::Text> BestText;
    engine::Ref<engine::Object> BlockParGo;   // the board's block parent, activated by a start
    engine::Ref<engine::Object> oldGameMask;  // mask over the board until the start tap
    engine::Ref<engine::Text> TapToStart;     // the prompt over the board

    static constexpr const char* IOS_ENDLESS_LEADERBOARD = "leaderboard_vuzudo";
    // The platform leaderboard identifier on Android (a host setting).
    static std::string ANDROID_ENDLESS_LEADERBOARD();

    MenuPanel() = default;
    MenuPanel(const MenuPanel&) = default;
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<MenuPanel>(*this); }
    void OnCloned(const engine::CloneMap& m) override;

    // Controls.
    void OnStartGame();
    void OnRank();
    void OnShare();
    void OnSettings();
    void OnHowToPlay();
    void OnOtherGames(int gameIndex);
    void OnSoundSwitch(bool isOpen);

    void OnAfterAnimIn() override;
    void OnBackKeyEvent();
    void UploadScore();
    // Shows the mask and the prompt over the board; called 0.05 s after a start.
    void start();

    // The daily reminder.
    void RequestLocalNotice();
    void AddNotification();
    void OnRequestLocalNotice(int type, std::string msg);

    static constexpr const char* kMenuShare = "MenuShare";

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};
