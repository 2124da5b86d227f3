#include "screens/GamePanel.h"

#include "persistence/GameUser.h"
#include "screens/KeyBoardListener.h"
#include "screens/UIManager.h"

bool GamePanel::IsCancel = false;
bool GamePanel::IsTap = false;

void GamePanel::ResetStatics() {
    IsCancel = false;
    IsTap = false;
}

void GamePanel::OnCloned(const engine::CloneMap& m) {
    BasePanel::OnCloned(m);
    BestRecordText = m.Remap(BestRecordText);
    text = m.Remap(text);
    txtTip4Text = m.Remap(txtTip4Text);
    for (auto* r : {&Hand, &Arrow, &Hand1, &Arrow1, &Hand2, &Hand3, &Arrow3, &Hand4, &Arrow4}) *r = m.Remap(*r);
}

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

// The board-facing steps (pausing the driver, the board scan, the spawn on resume, the milestone
// watch and the start tap) join when the board lands.
void GamePanel::PauseForDialog(BasePanel* dialog) {
    if (!dialog) return;
    isEnd = true;
    GameUser::Instance()->IsGamePause = true;
    pausedFor = engine::Ref<BasePanel>(dialog);
    dialog->object()->SetActive(true);
}

bool GamePanel::HoldsGameFor(const BasePanel* dialog) const {
    return dialog && object()->ActiveInHierarchy() && pausedFor.Get() == dialog;
}

void GamePanel::OnPause() {}
void GamePanel::OnRestart() {}
void GamePanel::OnHammer() {}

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
    Invoke(kGameResume, 0.5f, [this] { GameResume(); });
}

void GamePanel::GameResume() {
    engine::Time::SetTimeScale(cacheTimeScale);
    GameUser::Instance()->IsGamePause = false;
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

void GamePanel::OnApplicationPause(bool) {}

void GamePanel::Update() {}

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
