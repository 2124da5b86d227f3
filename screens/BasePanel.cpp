/*
 * Runs the life of a screen: fitting it below the safe area, playing its in-animation, translating
 * its labels and leaving it for another panel, a scene or a callback. NextPanel, NextScene and
 * NextFunction all pass through BeginSwitch, store their target and call RunSwitch, which goes to
 * FinishSwitch either directly or after SwitchSequence has played the out-animation. The isEnd
 * flag is the shared lock that lets one switch through at a time.
 */
#include "screens/BasePanel.h"

#include <vector>

#include "persistence/Localization.h"
#include "presentation/FitLabel.h"
#include "presentation/utils.h"
#include "screens/GamePanel.h"
#include "screens/LoadingPanel.h"
#include "screens/UIManager.h"

// Only these members are copied, so a clone does not inherit a pending target, scene or callback.
BasePanel::BasePanel(const BasePanel& o)
    : engine::Component(o), PANEL_OUT(o.PANEL_OUT), switchAnim(o.switchAnim) {}

std::unique_ptr<engine::Component> BasePanel::CloneComponent() const { return std::make_unique<BasePanel>(*this); }

void BasePanel::OnCloned(const engine::CloneMap& m) {
    switchAnim = m.Remap(switchAnim);
    nextGO = m.Remap(nextGO);
}

void BasePanel::Start() {
    // The panel's top-right corner sits at its anchors' corner less the top safe-area inset; its
    // bottom-left corner stays where it was authored.
    if (auto* rt = object()->rectTransform()) {
        float inset = TopInset();
        engine::Vec2 pos = rt->anchoredPosition(), size = rt->sizeDelta;
        // offsetMin must be taken from the old size before it is overwritten. With pivot 0.5,
        // position 0, size (-40, -60) and inset 88 it is (20, 30); the new size is (-20, -118) and
        // the position (10, -29).
        engine::Vec2 offsetMin{pos.x - size.x * rt->pivot.x, pos.y - size.y * rt->pivot.y};
        engine::Vec2 offsetMax{0, -inset};
        rt->sizeDelta = offsetMax - offsetMin;
        rt->SetAnchoredPosition({offsetMin.x + rt->sizeDelta.x * rt->pivot.x, offsetMin.y + rt->sizeDelta.y * rt->pivot.y});
    }
}

float BasePanel::TopInset() { return utils::OffsetIphoneX(); }

void BasePanel::OnEnable() {
    isEnd = false;
    PlaySwitchAnim(PANEL_IN);
    LocalizationLabel();
}

void BasePanel::OnDisable() { isEnd = false; }

void BasePanel::OnBackPanel() { isEnd = false; }

void BasePanel::OnAfterAnimIn() {}

void BasePanel::PlaySwitchAnim(int value) {
    if (auto* a = switchAnim.Get()) a->SetInteger("AnimState", value);
}

void BasePanel::LocalizationLabel() {
    std::vector<engine::Text*> texts;
    object()->GetComponentsInChildren<engine::Text>(texts, false);
    for (engine::Text* t : texts) {
        if (!t->enabled()) continue;
        // The object's name is the translation key, so renaming a label object changes what is
        // looked up; its present text goes in as the second argument.
        FitLabel::SetText(t->object(), LocalizedLabel(t->object()->name(), t->text));
    }
}

std::string BasePanel::LocalizedLabel(const std::string& key, const std::string& current) {
    std::string s = Localization::getLocalString(key, current);
    // Translations write a line break as the two characters backslash and n.
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only the exact pair is replaced; a lone backslash, also at the very end, is copied as it
        // is.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Taken before anything is stored, so a second tap during the out-animation cannot replace the
// pending target. OnEnable, OnDisable and OnBackPanel release it.
bool BasePanel::BeginSwitch() {
    if (isEnd) return false;
    isEnd = true;
    return true;
}

void BasePanel::NextPanel(engine::Object* go) {
    if (!BeginSwitch()) return;
    nextGO = engine::Ref<engine::Object>(go);
    // Remembered so that ReturnToPrePanel on the next panel can lead back here.
    if (UIManager::selfInstance) UIManager::selfInstance->prePanel = engine::Ref<BasePanel>(this);
    RunSwitch(SwitchKind::Panel);
}

void BasePanel::NextScene(const std::string& scene) {
    if (!BeginSwitch()) return;
    nextScene = scene;
    RunSwitch(SwitchKind::Scene);
}

void BasePanel::NextFunction(Function fn) {
    if (!BeginSwitch()) return;
    nextFunction = std::move(fn);
    RunSwitch(SwitchKind::Function);
}

void BasePanel::NextFunction(std::function<void()> fn) {
    Function f;
    // An empty callback still runs the whole switch; it just has nothing to invoke at the end.
    if (fn) f.Add(std::move(fn));
    NextFunction(std::move(f));
}

void BasePanel::RunSwitch(SwitchKind kind) {
    // Without an animator, or on a panel that is not shown (it has no out-animation to play and
    // could not run a timed sequence), the switch acts at once.
    if (!switchAnim || !object()->ActiveInHierarchy()) {
        FinishSwitch(kind);
        return;
    }
    const char* name = kind == SwitchKind::Panel ? kSeqPanel : kind == SwitchKind::Scene ? kSeqScene : kSeqFunction;
    StopSequence(name);
    StartSequence(name, SwitchSequence(kind));
}

engine::Sequence BasePanel::SwitchSequence(SwitchKind kind) {
    // Scaled waits would stall while the game is paused, so any time scale other than 1 uses real
    // time. The scale is read again after the wait because it may have changed meanwhile.
    if (engine::Time::timeScale() == 1.0f)
        co_await engine::Wait(outBtnWaitTime);
    else
        co_await engine::WaitRealtime(outBtnWaitTime);
    PlaySwitchAnim(PANEL_OUT);
    if (engine::Time::timeScale() == 1.0f) {
        co_await engine::WaitEndOfFrame();
        float len = switchAnim ? switchAnim->GetCurrentStateLength() : 0;
        co_await engine::Wait(len);
    } else {
        float len = switchAnim ? switchAnim->GetCurrentStateLength() : 0;
        // A state length of 0.5 s makes the switch happen 0.53 s after the out-animation is
        // triggered.
        co_await engine::WaitRealtime(len + 0.03f);
    }
    FinishSwitch(kind);
}

void BasePanel::FinishSwitch(SwitchKind kind) {
    switch (kind) {
        case SwitchKind::Panel: {
            engine::Object* target = nextGO.Get();
            object()->SetActive(false);
            // Without a target the switch just closes this panel.
            if (!target) return;
            // A target that is already showing gets no new activation, so OnBackPanel tells it
            // that it is in front again and releases its lock.
            if (target->activeSelf() && target->ActiveInHierarchy()) {
                if (auto* p = target->GetComponentInChildren<BasePanel>(true)) p->OnBackPanel();
            } else {
                target->SetActive(true);
            }
            return;
        }
        case SwitchKind::Scene:
            // The loading screen takes over; this panel is not hidden.
            LoadingPanel::NextScene(nextScene);
            return;
        case SwitchKind::Function: {
            bool animated = switchAnim && object()->ActiveInHierarchy();
            // Invoking a copy, with the stored one cleared beforehand in the animated case, lets
            // the callback set a new nextFunction without it being wiped afterwards.
            Function fn = nextFunction;
            if (animated) nextFunction.Clear();
            if (!fn.Empty()) fn.Invoke();
            return;
        }
    }
}

void BasePanel::ReturnToPrePanel() {
    // Checked ahead of BeginSwitch so that a repeated tap does not set IsCancel again.
    if (isEnd) return;
    UIManager* ui = UIManager::selfInstance;
    GamePanel* gp = ui ? ui->gamePanel.Get() : nullptr;
    if (gp && gp->HoldsGameFor(this)) {
        GamePanel::IsCancel = true;
        // The callback may run only after the out-animation, so the game panel is held by
        // reference and looked up again then.
        engine::Ref<GamePanel> game(gp);
        NextFunction([this, game] {
            object()->SetActive(false);
            if (auto* g = game.Get()) g->OnResume();
        });
        return;
    }
    BasePanel* pre = ui ? ui->prePanel.Get() : nullptr;
    NextPanel(pre ? pre->object() : nullptr);
}
