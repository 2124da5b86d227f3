/*
 * Runs the menu from its enabling to the hand-over to the game panel. The control handlers and the
 * back key first test the shared isEnd flag, so input is ignored while it is set. Starting a game
 * settles the best score and the board at once, then leaves the panel change to the NextFunction
 * callback. Ranking, sharing and the reminder are passed on to RankFlow, ShareFlow and NoticeFlow.
 */
#include "screens/MenuPanel.h"

#include "board/GameMain.h"
#include "bridge/TavrelAdsInstance.h"
#include "bridge/TavrelNative.h"
#include "persistence/GameUser.h"
#include "persistence/InitScript.h"
#include "persistence/Localization.h"
#include "persistence/Storage.h"
#include "presentation/AudioSystem.h"
#include "screens/GamePanel.h"
#include "screens/HammerPanel.h"
#include "screens/KeyBoardListener.h"
#include "screens/NoticeFlow.h"
#include "screens/RankFlow.h"
#include "screens/ShareFlow.h"
#include "screens/UIManager.h"

using com::tavrel::TavrelAdsInstance;

std::string MenuPanel::ANDROID_ENDLESS_LEADERBOARD() { return com::tavrel::TavrelNative::ANDROID_ENDLESS_LEADERBOARD(); }

namespace {
void Click() { AudioSystem::PlayOneShotEffect("click", false, 0.1f); }
}  // namespace

// References copied from the original panel are translated through the clone map here, so a new
// reference field needs its own Remap line.
void MenuPanel::OnCloned(const engine::CloneMap& m) {
    BasePanel::OnCloned(m);
    SoundImage = m.Remap(SoundImage);
    BestText = m.Remap(BestText);
    BlockParGo = m.Remap(BlockParGo);
    oldGameMask = m.Remap(oldGameMask);
    TapToStart = m.Remap(TapToStart);
}

void MenuPanel::Start() {
    BasePanel::Start();
    if (auto* t = TapToStart.Get()) t->object()->SetActive(false);
}

void MenuPanel::OnEnable() {
    // The object's name is the lookup key and the current text is passed as the fallback.
    if (auto* t = TapToStart.Get()) t->text = Localization::getLocalString(t->object()->name(), t->text);
    BasePanel::OnEnable();
    // Called directly on enabling; firstIn makes repeated calls harmless.
    OnAfterAnimIn();
    if (InitScript::isLoginGameCenter) UploadScore();
    // Paired with the removal in OnDisable, so a hidden menu does not react to the back key.
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Add(this, &MenuPanel::OnBackKeyEvent);
    if (auto* t = BestText.Get()) t->text = std::to_string(GameUser::Instance()->bestRecord);
}

void MenuPanel::OnDisable() {
    BasePanel::OnDisable();
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Remove(this, &MenuPanel::OnBackKeyEvent);
}

void MenuPanel::OnAfterAnimIn() {
    if (!firstIn) return;
    firstIn = false;
    bool ios = engine::Application::platform == engine::RuntimePlatform::IPhone;
    // On iOS a stored value other than "false" suppresses the request; other platforms go ahead
    // whatever is stored.
    if (!ios || Storage::ReadConfig(Storage::TypeRefuseNotification, "false") == "false") RequestLocalNotice();
}

// The configuration is saved on every platform, but only Android is then asked to leave the game.
void MenuPanel::OnBackKeyEvent() {
    if (isEnd) return;
    Storage::SaveConfig();
    if (engine::Application::platform == engine::RuntimePlatform::Android)
        com::tavrel::TavrelAds::invokeAds(com::tavrel::TavrelAds::TA_LEAVE_GAME, "");
}

void MenuPanel::UploadScore() { RankFlow::UploadBest(); }

void MenuPanel::OnStartGame() {
    if (isEnd) return;
    Click();
    auto* ui = UIManager::selfInstance;
    if (ui) ui->prePanel = engine::Ref<BasePanel>(this);
    GameUser* user = GameUser::Instance();
    // This has to precede NewGame, which may replace the score. With a record of 300 and a score
    // of 450, the record becomes 450.
    if (user->MyScorce >= user->bestRecord) user->bestRecord = user->MyScorce;
    // A game that has not ended is kept, so the same control also continues it.
    if (user->IsGameEnd && GameMain::main) GameMain::main->NewGame();
    NextFunction([this] {
        HammerPanel::IsUseHammer = false;
        object()->SetActive(false);
        auto* mgr = UIManager::selfInstance;
        if (GamePanel* game = mgr ? mgr->gamePanel.Get() : nullptr) {
            // A game left behind the menu (the pause dialog's way home) is still shown, and busy
            // from its dialog: it is handed over as a switch to a shown panel would.
            if (game->object()->activeSelf() && game->object()->ActiveInHierarchy())
                game->OnBackPanel();
            else
                game->object()->SetActive(true);
        }
        if (auto* b = BlockParGo.Get()) b->SetActive(true);
        // From guideStep 6 on, the mask and prompt appear after the delay; at 5 or below only a
        // paused game needs attention.
        if (GameUser::Instance()->guideStep > 5) {
            Invoke("start", 0.05f, [this] { start(); });
        } else if (GameUser::Instance()->IsGamePause && mgr && mgr->gamePanel) {
            // The tutorial shows no start prompt, so a tutorial left paused behind the menu (the
            // pause dialog's way home) is handed back here, or nothing would ever resume it.
            mgr->gamePanel->OnResume();
        }
    });
}

void MenuPanel::start() {
    if (auto* m = oldGameMask.Get()) m->SetActive(true);
    if (auto* t = TapToStart.Get()) t->object()->SetActive(true);
}

void MenuPanel::OnRank() {
    if (isEnd) return;
    Click();
    RankFlow::ShowRank();
}

void MenuPanel::OnShare() {
    if (isEnd) return;
    Click();
    // Blocks the other controls while the share sequence runs; stopping the old sequence first
    // keeps two from overlapping.
    isEnd = true;
    StopSequence(kMenuShare);
    StartSequence(kMenuShare, ShareFlow::Run(this));
}

void MenuPanel::OnSettings() {
    if (isEnd) return;
    isEnd = true;
    if (auto* ui = UIManager::selfInstance) ui->prePanel = engine::Ref<BasePanel>(this);
}

void MenuPanel::OnHowToPlay() {
    if (isEnd) return;
    isEnd = true;
    if (auto* ui = UIManager::selfInstance) ui->prePanel = engine::Ref<BasePanel>(this);
}

void MenuPanel::OnOtherGames(int) {
    if (isEnd) return;
    Click();
}

void MenuPanel::OnSoundSwitch(bool) {
    GameMain* gm = GameMain::main;
    auto* img = SoundImage.Get();
    // The current state is read from the picture on show, not from the argument. Without an image
    // or a GameMain it counts as off, so the sound is requested on.
    bool showedOn = img && gm && img->sprite == gm->SoundOnSprinte;
    if (isEnd) return;
    Click();
    AudioSystem::SwitchSound(!showedOn);
    // The picture follows what AudioSystem reports after the switch, not what was requested.
    if (img && gm) img->sprite = AudioSystem::isSound ? gm->SoundOnSprinte : gm->SoundOffSprite;
}

void MenuPanel::RequestLocalNotice() { NoticeFlow::RequestLocalNotice(this); }

void MenuPanel::OnRequestLocalNotice(int type, std::string msg) { NoticeFlow::OnRequestLocalNotice(this, type, msg); }

void MenuPanel::AddNotification() { NoticeFlow::AddNotification(); }
