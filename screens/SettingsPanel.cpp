/*
 * Drives the settings screen, handing most actions to other panels and keeping only the sound
 * display and the way back itself. The two static openers check the panels and the caller's busy
 * flag, tell the caller, then show the screen; OnEnable works out from the manager's prePanel who
 * opened it. That opener is kept until closing, when it is written back to prePanel. The control
 * handlers return at once while isEnd is set, so presses on a busy screen do nothing.
 */
#include "screens/SettingsPanel.h"

#include "board/GameMain.h"
#include "persistence/GameUser.h"
#include "persistence/Localization.h"
#include "presentation/AudioSystem.h"
#include "screens/DialogFlow.h"
#include "screens/GamePanel.h"
#include "screens/HowToPlayPanel.h"
#include "screens/KeyBoardListener.h"
#include "screens/MenuPanel.h"
#include "screens/NoticeFlow.h"
#include "screens/PausePanel.h"
#include "screens/RankFlow.h"
#include "screens/ReStartPanel.h"
#include "screens/UIManager.h"

void SettingsPanel::OnCloned(const engine::CloneMap& m) {
    BasePanel::OnCloned(m);
    SoundImage = m.Remap(SoundImage);
    SoundState = m.Remap(SoundState);
    HomeBtn = m.Remap(HomeBtn);
}

void SettingsPanel::OpenFromMenu() {
    auto* ui = UIManager::selfInstance;
    if (!ui || !ui->meunPanel || !ui->settingsPanel) return;
    MenuPanel* menu = ui->meunPanel.Get();
    if (menu->isEnd) return;
    DialogFlow::Click();
    menu->OnSettings();
    ui->settingsPanel->object()->SetActive(true);
}

void SettingsPanel::OpenFromGame() {
    auto* ui = UIManager::selfInstance;
    if (!ui || !ui->gamePanel || !ui->settingsPanel) return;
    GamePanel* gp = ui->gamePanel.Get();
    if (gp->isEnd) return;
    DialogFlow::Click();
    gp->OnSetting();
    // Both tests must hold: a game whose status is still RUN but whose record says it has ended is
    // not paused, and the screen is simply shown.
    bool running = GameMain::main && GameMain::main->status == PLAYSTATUS::RUN && !GameUser::Instance()->IsGameEnd;
    // Over a running game the screen holds the game paused, as a dialog does; otherwise it only
    // opens.
    if (running)
        gp->PauseForDialog(ui->settingsPanel.Get());
    else
        ui->settingsPanel->object()->SetActive(true);
}

void SettingsPanel::OnEnable() {
    BasePanel::OnEnable();
    ShowSoundState();
    auto* ui = UIManager::selfInstance;
    // Shown again by the screen it opened: the opener stays the panel to close back to.
    BasePanel* pre = ui ? ui->prePanel.Get() : nullptr;
    if (!child_ || pre != child_.Get()) opener_ = engine::Ref<BasePanel>(pre);
    // Cleared only after the comparison above, so that the next opening from another panel records
    // a new opener.
    child_.Reset();
    if (auto* h = HomeBtn.Get()) h->SetActive(ui && ui->gamePanel && ui->gamePanel->HoldsGameFor(this));
    if (ui && ui->kbl) ui->kbl->onBackKeyEvent.Add(this, &SettingsPanel::OnClose);
}

void SettingsPanel::OnDisable() {
    BasePanel::OnDisable();
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Remove(this, &SettingsPanel::OnClose);
}

void SettingsPanel::ShowSoundState() {
    GameMain* gm = GameMain::main;
    if (auto* img = SoundImage.Get(); img && gm) img->sprite = AudioSystem::isSound ? gm->SoundOnSprinte : gm->SoundOffSprite;
    if (auto* t = SoundState.Get()) {
        const char* key = AudioSystem::isSound ? "labSoundOn" : "labSoundOff";
        t->text = Localization::getLocalString(key, AudioSystem::isSound ? "On" : "Off");
    }
}

void SettingsPanel::OnSoundSwitch() {
    if (isEnd) return;
    DialogFlow::Click();
    AudioSystem::SwitchSound(!AudioSystem::isSound);
    ShowSoundState();
    // Keep the other sound icons in step with the setting.
    auto* ui = UIManager::selfInstance;
    GameMain* gm = GameMain::main;
    if (!ui || !gm) return;
    engine::Sprite icon = AudioSystem::isSound ? gm->SoundOnSprinte : gm->SoundOffSprite;
    if (ui->meunPanel && ui->meunPanel->SoundImage) ui->meunPanel->SoundImage->sprite = icon;
    if (ui->pausePanel && ui->pausePanel->SoundBtn) ui->pausePanel->SoundBtn->sprite = icon;
}

void SettingsPanel::OnReminder() {
    if (isEnd) return;
    DialogFlow::Click();
    auto* ui = UIManager::selfInstance;
    if (ui && ui->meunPanel) ui->meunPanel->RequestLocalNotice();
}

void SettingsPanel::OnRank() {
    if (isEnd) return;
    DialogFlow::Click();
    RankFlow::ShowRank();
}

void SettingsPanel::OnHowToPlay() {
    if (isEnd) return;
    auto* ui = UIManager::selfInstance;
    HowToPlayPanel* screen = ui ? ui->howToPlayPanel.Get() : nullptr;
    if (!screen) return;
    DialogFlow::Click();
    // Set before leaving, because OnEnable compares prePanel with it when the how-to-play screen
    // returns here.
    child_ = engine::Ref<BasePanel>(screen);
    NextPanel(screen->object());
}

void SettingsPanel::OnHome() {
    if (isEnd) return;
    auto* ui = UIManager::selfInstance;
    GamePanel* gp = ui ? ui->gamePanel.Get() : nullptr;
    ReStartPanel* quit = ui ? ui->quitPanel.Get() : nullptr;
    // The checks come before the click, so a press that cannot lead to the quit question makes no
    // sound and leaves the screen usable.
    if (!gp || !gp->HoldsGameFor(this) || !quit) return;
    DialogFlow::Click();
    engine::Ref<GamePanel> game(gp);
    engine::Ref<BasePanel> target(quit);
    // Both references are looked up again when this runs. The screen hides before the game panel
    // pauses for the quit question, so the question replaces it instead of lying over it.
    NextFunction([this, game, target] {
        object()->SetActive(false);
        auto* g = game.Get();
        auto* t = target.Get();
        if (g && t) g->PauseForDialog(t);
    });
}

void SettingsPanel::OnClose() {
    if (isEnd) return;
    DialogFlow::Click();
    // After a visit to how to play, prePanel names that screen; without this line closing would
    // lead back there instead of to the opener.
    if (auto* ui = UIManager::selfInstance; ui && opener_) ui->prePanel = opener_;
    ReturnToPrePanel();
}
