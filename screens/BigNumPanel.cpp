/*
 * Fills the milestone dialog from the user record when it is enabled and asks for the native ad
 * over its placeholder; disabling drops the back-key subscription and hides the ad. There are two
 * ways to close it. The dialog's own control goes through HandBack straight to the in-game panel's
 * resume, while the back key goes through ReturnToPrePanel, which picks the place to return to.
 * Both do nothing while isEnd is set.
 */
#include "screens/BigNumPanel.h"

#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "bridge/TavrelAds.h"
#include "persistence/GameUser.h"
#include "presentation/AudioSystem.h"
#include "screens/GamePanel.h"
#include "screens/KeyBoardListener.h"
#include "screens/UIManager.h"

namespace {
void HideCelebration() {
    if (GameMain::main)
        if (auto* t = GameMain::main->Texiao.Get()) t->SetActive(false);
}
}  // namespace

void BigNumPanel::OnCloned(const engine::CloneMap& m) {
    BasePanel::OnCloned(m);
    BlockImage = m.Remap(BlockImage);
    BlockText = m.Remap(BlockText);
    nativeBg = m.Remap(nativeBg);
}

void BigNumPanel::OnEnable() {
    BasePanel::OnEnable();
    ShowNumber();
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Add(this, &BigNumPanel::OnBackKeyEvent);
    com::tavrel::TavrelAds::invokeAds(com::tavrel::TavrelAds::TA_SHOW_NATIVE, NativePlacement());
}

void BigNumPanel::OnDisable() {
    BasePanel::OnDisable();
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Remove(this, &BigNumPanel::OnBackKeyEvent);
    com::tavrel::TavrelAds::invokeAds(com::tavrel::TavrelAds::TA_HIDE_NATIVE, "");
}

void BigNumPanel::ShowNumber() {
    std::int64_t m = GameUser::Instance()->curMaxNum;
    GetPosition* board = GetPosition::MyselfInstance;
    if (!board) return;
    engine::Sprite pic;
    // Both branches return before either widget is touched, so a missing picture never leaves a
    // new number beside an old block. For example, 4096 is looked up under key 4096, while 8192
    // and 16384 both take the last entry of numSprite.
    if (m < 8192) {
        auto it = board->NumSprite.find(static_cast<std::int32_t>(m));
        if (it == board->NumSprite.end()) return;  // no picture: keep what the dialog showed
        pic = it->second;
    } else {
        if (board->numSprite.empty()) return;
        pic = board->numSprite.back();  // the picture of every number from 8192 on
    }
    if (auto* im = BlockImage.Get()) im->sprite = pic;
    if (auto* t = BlockText.Get()) t->text = std::to_string(m);
}

std::string BigNumPanel::NativePlacement() const {
    engine::Vec2 canvasSize{720, 1280};
    if (auto* ui = UIManager::selfInstance; ui && ui->canvas) canvasSize = ui->canvas->Size();
    float a = 0, w = 0, h = 0;
    if (auto* bg = nativeBg.Get(); bg && bg->object()->rectTransform()) {
        auto* rt = bg->object()->rectTransform();
        a = rt->anchoredPosition().y;
        engine::Vec2 s = rt->Size();
        w = s.x;
        h = s.y;
    }
    float W = canvasSize.x, H = canvasSize.y;
    // Turns an offset from the canvas centre into a fraction of its height: with H at 1280, an
    // offset of -320 gives 0.25 and 0 gives 0.5. A canvas height of zero yields the middle instead
    // of a division by zero.
    float y = H != 0 ? a / H + 0.5f : 0.5f;
    float fw = W != 0 ? w / W : 0;
    float fh = H != 0 ? h / H : 0;
    return com::tavrel::TavrelAds::PlacementMessage(y, fw, fh);
}

void BigNumPanel::OnBackKeyEvent() { OnClose(); }

void BigNumPanel::OnResume() {
    if (isEnd) return;
    GamePanel::IsCancel = true;
    AudioSystem::PlayOneShotEffect("click", false, 0.1f);
    HideCelebration();
    HandBack();
}

// While the in-game panel holds the game paused for this dialog, the close hands the game back
// and puts the celebration away with it, as the dialog's own control does; elsewhere it returns
// to the panel that last switched and leaves the celebration as it is.
void BigNumPanel::OnClose() {
    if (isEnd) return;
    auto* ui = UIManager::selfInstance;
    GamePanel* game = ui ? ui->gamePanel.Get() : nullptr;
    if (game && game->HoldsGameFor(this)) HideCelebration();
    ReturnToPrePanel();
}

void BigNumPanel::HandBack() {
    // The continuation runs only after the out-animation, so it holds a Ref instead of a bare
    // pointer and does nothing when the dialog is gone by then.
    engine::Ref<BigNumPanel> self(this);
    NextFunction([self] {
        BigNumPanel* p = self.Get();
        if (!p) return;
        p->object()->SetActive(false);
        if (auto* ui = UIManager::selfInstance)
            if (auto* game = ui->gamePanel.Get()) game->OnResume();
    });
}
