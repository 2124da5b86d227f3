#include "app/headless/Driver.h"

#include <cxxabi.h>

#include <array>
#include <cstdlib>
#include <typeinfo>

#include "board/Block.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "bridge/TavrelAds.h"
#include "host/RecordingHost.h"
#include "presentation/TouchBase.h"

namespace headless {

namespace {

void CollectAllButtons(const engine::Object* o, const std::string& handler, bool& found) {
    for (auto* b : o->GetComponents<engine::Button>())
        if (b->handlerName == handler) found = true;
    for (auto& ch : o->children()) CollectAllButtons(ch.get(), handler, found);
}

}  // namespace

bool ControlExists(engine::World& w, const std::string& handlerName) {
    bool found = false;
    for (auto& r : w.roots()) CollectAllButtons(r.get(), handlerName, found);
    return found;
}

std::string ClassName(const engine::Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && d) ? d : mangled;
    std::free(d);
    return name;
}

Driver::Driver(DriverOptions options) : draws_(options.draws.begin(), options.draws.end()) {
    // The app boots the game: its own data folder when none is named, the stored settings
    // written before start-up.
    options.app.storedPrefs.insert(options.app.storedPrefs.end(), options.prefs.begin(), options.prefs.end());
    app_ = std::make_unique<scene::GameApp>(options.app);
    app_->afterFrame = [this] {
        ApplyDrawIfDrawn();
        if (afterFrame) afterFrame();
    };
    if (recorder() && !options.params.empty())
        recorder()->SetReply(host::Bridge::Ads, com::tavrel::TavrelAds::TA_GET_UM_OLPARAMS, options.params);
    boardMark_ = GetPosition::r.mark();
}

Driver::~Driver() { app_.reset(); }

void Driver::Frame() { app_->Step(1); }

void Driver::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

void Driver::ApplyDrawIfDrawn() {
    // The board's own generator serves only the number draws: when it moved in this frame, the
    // board drew a new preview, and the next scripted draw takes its place.
    const engine::Rng::Mark mark = GetPosition::r.mark();
    if (mark == boardMark_) return;
    boardMark_ = mark;
    if (draws_.empty()) return;
    Draw d = draws_.front();
    draws_.pop_front();
    GetPosition* gp = GetPosition::MyselfInstance;
    if (!gp) return;
    engine::Object* slots[2] = {gp->nextBlock1.Get(), gp->nextBlock2.Get()};
    const std::optional<std::string>* labels[2] = {&d.slot1, &d.slot2};
    // A draw that ended a spawn leaves both slots hidden until the new blocks arrive; one made
    // at the start of a game shows its slots at once.
    bool shownNow = (slots[0] && slots[0]->activeSelf()) || (slots[1] && slots[1]->activeSelf());
    for (int i = 0; i < 2; ++i) {
        engine::Object* slot = slots[i];
        if (!slot) continue;
        if (*labels[i]) {
            Block::SetLabel(slot, **labels[i]);
            if (auto n = Block::ParseNum(**labels[i]))
                if (auto it = gp->NumSprite.find(*n); it != gp->NumSprite.end())
                    if (auto* sr = slot->GetComponent<engine::SpriteRenderer>()) sr->sprite = it->second;
        }
        if (shownNow) slot->SetActive(labels[i]->has_value());
    }
    gp->IsnextBlock1 = d.slot1.has_value();
    gp->IsnextBlock2 = d.slot2.has_value();
}

void Driver::TapScreen(engine::Vec2 s) { app_->TapScreen(s); }

void Driver::TapBoard(engine::Vec2 board) { app_->TapBoard(board); }

void Driver::SwipeBoard(engine::Vec2 from, engine::Vec2 to, int moves) { app_->SwipeBoard(from, to, moves); }

Driver::PressResult Driver::Press(const std::string& handlerName) {
    engine::Button* b = app_->FindControl(handlerName);
    if (!b) return ControlExists(world(), handlerName) ? PressResult::Hidden : PressResult::Unknown;
    // The tap waits while the control has only just appeared, as a player's would.
    return app_->Press(handlerName) ? PressResult::Pressed : PressResult::Hidden;
}

void Driver::PressBack() { app_->PressBack(); }

Block* Driver::Receiver() {
    GameMain* gm = GameMain::main;
    if (!gm || !gm->BlockPar) return nullptr;
    engine::Object* par = gm->BlockPar.Get();
    auto* touch = par->GetComponent<TouchBase>();
    if (!touch || touch->onTouched.Empty()) return nullptr;
    auto holds = [touch](Block* b) {
        static const std::uintptr_t tag = TouchBase::OnTouched::KeyOf(b, &Block::OnTouched).tag;
        return b && touch->onTouched.Contains({b, tag});
    };
    const auto& kids = par->children();
    if (touch->onTouched.Count() == 1) {
        // One handler (the usual case) is held by at most one child: the newest block, which
        // is at the end.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (Block* b = (*it)->GetComponent<Block>(); holds(b)) return b;
        return nullptr;
    }
    for (auto& ch : kids)
        if (Block* b = ch->GetComponent<Block>(); holds(b)) return b;
    return nullptr;
}

engine::Vec2 Driver::BoardPoint(const engine::Object* go) { return go->localPosition().xy(); }

}  // namespace headless
