#include "screens/GamePanel.h"

#include <cmath>

#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "bridge/TavrelAdsInstance.h"
#include "engine/ClassWide.h"
#include "persistence/GameUser.h"
#include "presentation/AudioSystem.h"
#include "screens/BigNumPanel.h"
#include "screens/HammerPanel.h"
#include "screens/KeyBoardListener.h"
#include "screens/MenuPanel.h"
#include "screens/PausePanel.h"
#include "screens/RestartPanel.h"
#include "screens/UIManager.h"

QORB_CLASSWIDE(GamePanel::IsCancel, false);
QORB_CLASSWIDE(GamePanel::IsTap, false);

void GamePanel::OnCloned(const engine::CloneMap& m) {
    BasePanel::OnCloned(m);
    BestRecordText = m.Remap(BestRecordText);
    text = m.Remap(text);
    txtTip4Text = m.Remap(txtTip4Text);
    for (auto* r : {&Hand, &Arrow, &Hand1, &Arrow1, &Hand2, &Hand3, &Arrow3, &Hand4, &Arrow4}) *r = m.Remap(*r);
}

namespace {
void Click() { AudioSystem::PlayOneShotEffect("click", false, 0.1f); }
bool Paused() { return GameMain::main && GameMain::main->status == PLAYSTATUS::PAUSE; }
AdData Params() { return com::tavrel::TavrelAdsInstance::CurrentAdData(); }
}  // namespace

void GamePanel::OnEnable() {
    cacheTimeScale = 1;
    engine::Time::SetTimeScale(1);
    isEnd = false;
    PlaySwitchAnim(PANEL_IN);
    LocalizationLabel();
    if (auto* t = txtTip4Text.Get()) t->object()->SetActive(false);
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Add(this, &GamePanel::BackKey);
}

void GamePanel::OnDisable() {
    isEnd = false;
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Remove(this, &GamePanel::BackKey);
}

void GamePanel::OnBackPanel() { isEnd = false; }

void GamePanel::PauseForDialog(BasePanel* dialog) {
    if (!dialog) return;
    isEnd = true;
    if (GameMain::main) {
        GameMain::main->status = PLAYSTATUS::PAUSE;
        GameMain::main->StorgeInfo();
    }
    GameUser::Instance()->IsGamePause = true;
    pausedFor = engine::Ref<BasePanel>(dialog);
    dialog->object()->SetActive(true);
}

bool GamePanel::HoldsGameFor(const BasePanel* dialog) const {
    return dialog && object()->ActiveInHierarchy() && pausedFor.Get() == dialog && Paused();
}

bool GamePanel::TakesStartTap() const {
    if (!object()->ActiveInHierarchy() || isEnd || GameUser::Instance()->IsGameEnd) return false;
    if (BasePanel* d = pausedFor.Get(); d && d->object()->ActiveInHierarchy() && Paused()) return false;
    // The screens and dialogs are drawn in their order under the canvas: any panel shown after
    // this one lies over it.
    engine::Object* me = object();
    engine::Object* parent = me->parent();
    if (!parent) return true;
    bool after = false;
    for (auto& child : parent->children()) {
        if (child.get() == me) {
            after = true;
            continue;
        }
        if (after && child->activeSelf() && child->GetComponent<BasePanel>()) return false;
    }
    return true;
}

bool GamePanel::PressOnControl(engine::Vec2 screen) const {
    engine::World* w = world();
    engine::Object* hit = w ? w->ui().Raycast(screen) : nullptr;
    for (engine::Object* o = hit; o; o = o->parent())
        for (auto& c : o->components()) {
            auto* h = engine::ComponentCast<engine::PointerHandler>(c.get());
            if (h && c->enabled() && (h->TakesClicks() || h->TakesDrags())) return true;
        }
    return false;
}

void GamePanel::OnPause() {
    if (isEnd || Paused() || GameUser::Instance()->IsGameEnd) return;
    BasePanel* dialog = PauseDialog();
    if (!dialog) return;
    Click();
    PauseForDialog(dialog);
}

void GamePanel::OnRestart() {
    if (isEnd || Paused() || GameUser::Instance()->IsGameEnd) return;
    auto* ui = UIManager::selfInstance;
    BasePanel* dialog = ui ? static_cast<BasePanel*>(ui->restartPanel.Get()) : nullptr;
    if (!dialog) return;
    Click();
    PauseForDialog(dialog);
}

void GamePanel::OnHammer() {
    if (isEnd || Paused() || HammerPanel::IsUseHammer || GameUser::Instance()->IsGameEnd) return;
    Click();
    for (int row = 0; row < GetPosition::kRows; ++row)
        for (int lane = 0; lane < GetPosition::kLanes; ++lane)
            if (GetPosition::AllGO[row][lane]) {
                auto* ui = UIManager::selfInstance;
                PauseForDialog(ui ? static_cast<BasePanel*>(ui->hammerPanel.Get()) : nullptr);
                return;
            }
    if (auto* t = txtTip4Text.Get()) t->object()->SetActive(true);
    CancelInvoke(kCloseTipText);
    Invoke(kCloseTipText, 1.0f, [this] { CloseTipText(); });
}

void GamePanel::CloseTipText() {
    if (auto* t = txtTip4Text.Get()) t->object()->SetActive(false);
}

void GamePanel::OnSetting() {
    if (isEnd) return;
    isEnd = true;
    if (auto* ui = UIManager::selfInstance) ui->prePanel = engine::Ref<BasePanel>(this);
}

void GamePanel::OnResume() {
    isEnd = true;
    CancelInvoke(kGameResume);
    // A resume that comes due while the game is in the background (a dialog's out-animation or
    // this half second ran on while the window was hidden) would hand the game back to nobody.
    Invoke(kGameResume, 0.5f, [this] {
        if (inBackground)
            HoldForPauseDialog();
        else
            GameResume();
    });
}

BasePanel* GamePanel::PauseDialog() {
    auto* ui = UIManager::selfInstance;
    return ui ? static_cast<BasePanel*>(ui->pausePanel.Get()) : nullptr;
}

void GamePanel::HoldForPauseDialog() {
    if (GameUser::Instance()->IsGameEnd) return;
    PauseForDialog(PauseDialog());
}

void GamePanel::GameResume() {
    GameMain* gm = GameMain::main;
    if (MoveControl* mc = MoveControl::myself) {
        if (gm && gm->BlockPar && gm->BlockPar->ChildCount() == 0)
            mc->CreatBlock();
        else
            // A board with resting blocks and nothing falling (a restored game) needs its next
            // block too; the resolver gives it when nothing is under way.
            mc->ResumeBoard();
    }
    engine::Time::SetTimeScale(cacheTimeScale);
    GameUser::Instance()->IsGamePause = false;
    if (gm) gm->status = PLAYSTATUS::RUN;
    pausedFor.Reset();
    isEnd = false;
}

void GamePanel::OnRevive() {
    isEnd = true;
    StopSequence(kGameRevive);
    StartSequence(kGameRevive, GameRevive());
}

engine::Sequence GamePanel::GameRevive() {
    co_await engine::WaitRealtime(3);
    engine::Time::SetTimeScale(cacheTimeScale);
    co_await engine::WaitRealtime(1);
    isEnd = false;
}

void GamePanel::OnApplicationPause(bool paused) {
    inBackground = paused;
    if (paused) PauseForAbsence();
}

void GamePanel::OnApplicationFocus(bool focused) {
    // A desktop game pauses when another window takes the focus, as when it is minimised; it
    // stays on screen with its pause dialog.
    if (!focused) PauseForAbsence();
}

void GamePanel::PauseForAbsence() {
    // Going away during the half second before play resumes: the game stays held, and the
    // player comes back to the pause dialog as after going away during play.
    if (IsInvoking(kGameResume)) {
        CancelInvoke(kGameResume);
        HoldForPauseDialog();
        return;
    }
    if (GameMain::main && GameMain::main->status == PLAYSTATUS::RUN) OnPause();
}

void GamePanel::Update() {
    // The keyboard's pause key does what the pause control does, while the game runs.
    if (engine::Input::GetKeyDown(engine::Key::Pause) && GameMain::main && GameMain::main->status == PLAYSTATUS::RUN)
        OnPause();
    float dt = engine::Time::deltaTime();
    // Frame rate, in whole frames a second ("60 fps"): the digits after the point change every
    // second and tell a player nothing.
    time += dt;
    count += 1;
    if (time >= 1) {
        if (auto* t = text.Get()) t->text = std::to_string(std::lround(static_cast<float>(count) / time)) + " fps";
        time = 0;
        count = 0;
    }
    GameUser* user = GameUser::Instance();
    if (auto* t = BestRecordText.Get()) t->text = std::to_string(user->bestRecord);

    // Milestone, or else a speed step.
    AdData ad = Params();
    GetPosition* board = GetPosition::MyselfInstance;
    bool changed = board && board->IsChangeMaxNum;
    if (changed &&
        std::pow(2.0f, static_cast<float>(ad.gameAdMaxNum)) <= static_cast<float>(user->curMaxNum)) {
        board->IsChangeMaxNum = false;
        if (isEnd || Paused()) return;
        BasePanel* dialog = nullptr;
        if (auto* ui = UIManager::selfInstance) dialog = ui->bigNumPanel.Get();
        if (dialog) {
            PauseForDialog(dialog);
            if (GameMain::main && GameMain::main->Texiao) GameMain::main->Texiao->SetActive(true);
        }
    }
    if (board && board->IsChangeMaxNum && user->curMaxNum >= 64) {
        board->IsChangeMaxNum = false;
        user->DropSpeedRate += ad.gameDropSpeedRate / 10;
        if (user->DropSpeedRate >= ad.gameDropSpeedRate) user->DropSpeedRate = ad.gameDropSpeedRate;
    }

    // Tap to start.
    auto* ui = UIManager::selfInstance;
    MenuPanel* menu = ui ? ui->meunPanel.Get() : nullptr;
    if (IsTap || !menu || !menu->oldGameMask || !menu->oldGameMask->activeSelf()) return;
    bool tapped = engine::Input::GetMouseButtonDown(0);
    engine::Vec2 at = engine::Input::mousePosition();
    if (!tapped && engine::Input::touchCount() > 0) {
        engine::Touch touch = engine::Input::GetTouch(0);
        tapped = touch.phase == engine::TouchPhase::Ended;
        at = touch.position;
    }
    // On a keyboard (or a controller's A) the prompt is left with Space, Enter or Down, the
    // keys that work a control or drop the block.
    bool keyed = engine::Input::GetKeyDown(engine::Key::Space) || engine::Input::GetKeyDown(engine::Key::Enter) ||
                 engine::Input::GetKeyDown(engine::Key::Down);
    // As the milestone step, the prompt acts only while the game is the player's to start: a
    // press on a dialog, on the menu or on one of this panel's controls is theirs.
    if (((tapped && !PressOnControl(at)) || keyed) && TakesStartTap()) {
        IsTap = true;
        if (menu->TapToStart) menu->TapToStart->object()->SetActive(false);
        menu->oldGameMask->SetActive(false);
        OnResume();
    } else if (menu->TapToStart && TakesStartTap()) {
        // Under a dialog the prompt cannot be seen: it holds its breath, and a still dialog
        // over it is a still screen that need not be drawn again.
        TextBreathe(menu->TapToStart.Get());
    }
}

void GamePanel::TextBreathe(engine::Text* t) {
    if (!t) return;
    t->color = t->color.WithAlpha(a / 255.0f);
    if (back) {
        a += 5;
        if (t->color.a >= 1) back = false;
    } else {
        a -= 5;
        if (t->color.a < 100.0f / 255.0f) back = true;
    }
}
