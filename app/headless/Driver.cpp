#include "app/headless/Driver.h"

#include <cxxabi.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <typeinfo>

#include "board/Block.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "bridge/TavrelAds.h"
#include "host/RecordingHost.h"
#include "persistence/InitScript.h"
#include "persistence/Settings.h"
#include "persistence/Storage.h"
#include "presentation/TouchBase.h"

namespace fs = std::filesystem;

namespace headless {

namespace {

std::string MakeTempDir() {
    std::random_device rd;
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = base / ("qorb-headless-" + std::to_string(rd()) + std::to_string(rd()));
        if (fs::create_directories(p, ec)) return p.string();
    }
    return {};
}

// The next numbers of a generator, drawn from a copy. Two generators that give the same four
// next 31-bit numbers are, for every practical purpose, in the same state.
std::array<int, 4> NextOf(const engine::Rng& g) {
    engine::Rng copy = g;
    std::array<int, 4> out{};
    for (int& v : out) v = copy.Next();
    return out;
}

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
    if (options.app.dataDir.empty()) {
        ownedDataDir_ = MakeTempDir();
        options.app.dataDir = ownedDataDir_;
    }
    WritePrefsBeforeBoot(options);
    app_ = std::make_unique<scene::GameApp>(options.app);
    if (recorder() && !options.params.empty())
        recorder()->SetReply(host::Bridge::Ads, com::tavrel::TavrelAds::TA_GET_UM_OLPARAMS, options.params);
    boardNext_ = NextOf(GetPosition::r);
}

Driver::~Driver() {
    app_.reset();
    if (!ownedDataDir_.empty()) {
        std::error_code ec;
        fs::remove_all(ownedDataDir_, ec);
    }
}

void Driver::WritePrefsBeforeBoot(const DriverOptions& o) {
    if (o.prefs.empty()) return;
    // Written the way the game writes them, into the store the start-up will open.
    std::error_code ec;
    fs::create_directories(o.app.dataDir, ec);
    InitScript::ResetForTests();
    engine::Application::SetPersistentDataPath(o.app.dataDir);
    engine::PlayerPrefs::Close();
    Storage::Init(GameSettings::Get().storageSalt);
    for (const auto& [name, value] : o.prefs) Storage::WriteConfig(name, value);
    Storage::SaveConfig();
    InitScript::ResetForTests();
    engine::PlayerPrefs::Close();
}

void Driver::Frame() {
    app_->Step(1);
    ApplyDrawIfDrawn();
    if (afterFrame) afterFrame();
}

void Driver::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

void Driver::ApplyDrawIfDrawn() {
    // The board's own generator serves only the number draws: when it moved in this frame, the
    // board drew a new preview, and the next scripted draw takes its place.
    std::array<int, 4> next = NextOf(GetPosition::r);
    if (next == boardNext_) return;
    boardNext_ = next;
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

void Driver::TapScreen(engine::Vec2 s) {
    world().SetNextInput(engine::PointerScript::Down(s));
    Frame();
    world().SetNextInput(engine::PointerScript::Up(s));
    Frame();
}

void Driver::TapBoard(engine::Vec2 board) { TapScreen(app_->BoardToScreen(board)); }

void Driver::SwipeBoard(engine::Vec2 from, engine::Vec2 to, int moves) {
    engine::Vec2 a = app_->BoardToScreen(from), b = app_->BoardToScreen(to);
    world().SetNextInput(engine::PointerScript::Down(a));
    Frame();
    engine::Vec2 prev = a;
    int n = std::max(1, moves);
    for (int i = 1; i <= n; ++i) {
        engine::Vec2 p = i == n ? b : a + (b - a) * (static_cast<float>(i) / static_cast<float>(n));
        world().SetNextInput(engine::PointerScript::Move(prev, p));
        Frame();
        prev = p;
    }
    world().SetNextInput(engine::PointerScript::Up(b));
    Frame();
}

Driver::PressResult Driver::Press(const std::string& handlerName) {
    engine::Button* b = app_->FindControl(handlerName);
    if (!b) return ControlExists(world(), handlerName) ? PressResult::Hidden : PressResult::Unknown;
    if (!app_->CanPress(handlerName)) return PressResult::Hidden;
    TapScreen(app_->ControlCentre(b));
    return PressResult::Pressed;
}

void Driver::PressBack() {
    engine::InputSnapshot s;
    s.backKey = true;
    s.keysDown.push_back(engine::Key::Back);
    world().SetNextInput(s);
    Frame();
}

Block* Driver::Receiver() {
    GameMain* gm = GameMain::main;
    if (!gm || !gm->BlockPar) return nullptr;
    engine::Object* par = gm->BlockPar.Get();
    auto* touch = par->GetComponent<TouchBase>();
    if (!touch) return nullptr;
    for (auto& ch : par->children()) {
        Block* b = ch->GetComponent<Block>();
        if (b && touch->onTouched.Contains(TouchBase::OnTouched::KeyOf(b, &Block::OnTouched))) return b;
    }
    return nullptr;
}

engine::Vec2 Driver::BoardPoint(const engine::Object* go) { return go->localPosition().xy(); }

}  // namespace headless
