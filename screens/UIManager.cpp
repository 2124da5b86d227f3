/*
 * Starts the application, fits the scene to the screen and keeps re-seeding the global random
 * generator. Awake runs the bound start-up, looks up what the scene left unset, makes the layout
 * and only then publishes selfInstance. AdaptLayout picks one of three layouts from the aspect
 * ratio; its first call saves the scene's own places, and later calls restore them before changing
 * anything. Update compares the screen size with the one last laid out for, then counts the time
 * to the next seeding.
 */
#include "screens/UIManager.h"

#include <chrono>
#include <random>

#include "bridge/TavrelAdsInstance.h"
#include "bridge/TavrelNativeInstance.h"
#include "engine/ClassWide.h"
#include "screens/KeyBoardListener.h"

QORB_CLASSWIDE(UIManager::selfInstance, nullptr);

void UIManager::Awake() {
    engine::World* w = world();
    if (startUp) startUp();
    if (!TNinstance) TNinstance = w->FindObjectOfType<com::tavrel::TavrelNativeInstance>(true);
    if (!TAinstance) TAinstance = w->FindObjectOfType<com::tavrel::TavrelAdsInstance>(true);
    if (!kbl) kbl = w->FindObjectOfType<KeyBoardListener>(true);
    if (!canvas) canvas = w->FindObjectOfType<engine::Canvas>(true);
    AdaptLayout();
    selfInstance = this;
}

// Clears the pointer only if it still names this manager, so another one that woke later stays
// reachable.
void UIManager::OnDestroy() {
    if (selfInstance == this) selfInstance = nullptr;
}

// Both bounds are exclusive. With the default gameAspect, 720 x 1440 gives 0.5 and is tall, 720 x
// 1280 gives 0.5625 and stays as authored, and 768 x 1024 gives 0.75 and is wide.
UIManager::Layout UIManager::LayoutFor(float r) const {
    if (r < gameAspect) return Layout::Tall;
    if (r > kWideAspect) return Layout::Wide;
    return Layout::Authored;
}

namespace {
void MoveAnchored(engine::Object* o, engine::Vec2 by) {
    if (!o) return;
    if (auto* rt = o->rectTransform()) rt->SetAnchoredPosition(rt->anchoredPosition() + by);
}
// The position is absolute but the size is multiplied, so a second call would shrink the picture
// again: 0.8 twice leaves 0.64 of the width. AdaptLayout restores the authored size first for this
// reason.
void PlaceAnchored(engine::Image* im, engine::Vec2 pos, float sizeFactor) {
    if (!im) return;
    auto* rt = im->object()->rectTransform();
    if (!rt) return;
    rt->SetAnchoredPosition(pos);
    rt->sizeDelta = rt->sizeDelta * sizeFactor;
}
}  // namespace

// Reads the values PutBack writes; anything a layout newly changes has to be added to both, or it
// would carry over into the next layout.
UIManager::AuthoredPlaces UIManager::Places() const {
    AuthoredPlaces p;
    p.newBlockY = newBlockY;
    p.referenceResolution = referenceResolution;
    if (engine::Camera* cam = world()->mainCamera()) p.orthographicSize = cam->orthographicSize;
    if (auto* rt = TopGO ? TopGO->rectTransform() : nullptr) p.topGO = rt->anchoredPosition();
    if (auto* rt = HammerBtn ? HammerBtn->object()->rectTransform() : nullptr) {
        p.hammerPos = rt->anchoredPosition();
        p.hammerSize = rt->sizeDelta;
    }
    if (auto* rt = RestartBtn ? RestartBtn->object()->rectTransform() : nullptr) {
        p.restartPos = rt->anchoredPosition();
        p.restartSize = rt->sizeDelta;
    }
    if (GameGo) p.gameGo = GameGo->localPosition();
    if (BlockImage) p.blockImage = BlockImage->object()->localPosition();
    if (up) p.up = up->localPosition();
    return p;
}

void UIManager::PutBack(const AuthoredPlaces& p) {
    newBlockY = p.newBlockY;
    referenceResolution = p.referenceResolution;
    if (engine::Camera* cam = world()->mainCamera()) cam->orthographicSize = p.orthographicSize;
    if (auto* rt = TopGO ? TopGO->rectTransform() : nullptr) rt->SetAnchoredPosition(p.topGO);
    if (auto* rt = HammerBtn ? HammerBtn->object()->rectTransform() : nullptr) {
        rt->SetAnchoredPosition(p.hammerPos);
        rt->sizeDelta = p.hammerSize;
    }
    if (auto* rt = RestartBtn ? RestartBtn->object()->rectTransform() : nullptr) {
        rt->SetAnchoredPosition(p.restartPos);
        rt->sizeDelta = p.restartSize;
    }
    if (GameGo) GameGo->SetLocalPosition(p.gameGo);
    if (BlockImage) BlockImage->object()->SetLocalPosition(p.blockImage);
    if (up) up->SetLocalPosition(p.up);
}

void UIManager::AdaptLayout() {
    engine::World* w = world();
    laidOutWidth_ = w->screenWidth();
    laidOutHeight_ = w->screenHeight();
    if (authored_)
        PutBack(*authored_);
    else
        authored_ = Places();
    float sw = static_cast<float>(w->screenWidth()), sh = static_cast<float>(w->screenHeight());
    // A zero height gives 0 instead of dividing, which selects the tall layout with the default
    // gameAspect.
    float r = sh > 0 ? sw / sh : 0;
    appliedLayout = LayoutFor(r);
    engine::Camera* cam = w->mainCamera();
    if (appliedLayout == Layout::Tall) {
        newBlockY = 2.68f;
        if (cam) cam->orthographicSize = 10;
        // Moved relative to where it stands, so without PutBack each tall layout would lower the
        // bar by another 80.
        MoveAnchored(TopGO.Get(), {0, -80});
        if (auto* g = GameGo.Get()) g->SetLocalPosition({0, -1.9f, 0});
        referenceResolution = {720, 1440};
        PlaceAnchored(HammerBtn.Get(), {-60, -180}, 0.8f);
        PlaceAnchored(RestartBtn.Get(), {-160, -180}, 0.78f);
        if (auto* b = BlockImage.Get()) b->object()->SetLocalPosition({0, 330, 0});
        if (auto* u = up.Get()) u->SetLocalPosition({0, 6.5f, 0});
    } else if (appliedLayout == Layout::Wide) {
        newBlockY = 3.6f;
        if (cam) cam->orthographicSize = 8.5f;
        if (auto* g = GameGo.Get()) g->SetLocalPosition({0, -1, 0});
        if (auto* b = BlockImage.Get()) b->object()->SetLocalPosition({0, 340, 0});
    }
}

void UIManager::Update() {
    if (engine::World* w = world(); w->screenWidth() != laidOutWidth_ || w->screenHeight() != laidOutHeight_) AdaptLayout();
    resetRandomTim += engine::Time::deltaTime();
    if (resetRandomTim >= 1) {
        resetRandomTim = 0;
        UpdateRandomState(-1);
    }
}

std::int32_t UIManager::FreshSeed() {
    // A reproducible run (a seed override) draws its seeds from the override.
    if (engine::Rng::SeedOverride()) return static_cast<std::int32_t>(engine::Rng().Next());
    // The hash of a fresh 128-bit identifier, folded to 32 bits.
    static std::random_device rd;
    std::uint32_t parts[4] = {rd(), rd(), rd(), rd()};
    std::int32_t hash = static_cast<std::int32_t>(parts[0] ^ parts[1] ^ parts[2] ^ parts[3]);
    // The absolute value; the one 32-bit value without a positive twin maps to the largest.
    std::int32_t h = hash == INT32_MIN ? INT32_MAX : (hash < 0 ? -hash : hash);
    // Clock ticks of 100 ns; their remainder modulo 1e6 does not depend on the epoch or the
    // time zone, both of which are whole seconds.
    auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count() / 100;
    // Leaves 0 to 9999: a tick count of 1234567 gives 234567, then 2345. Adding 1000000 keeps the
    // remainder non-negative for a clock set before its epoch.
    std::int64_t part = ((ticks % 1000000) + 1000000) % 1000000 / 100;
    // Added as unsigned because h can already be the largest 32-bit value; the sum then wraps
    // round instead of overflowing a signed type.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(h) + static_cast<std::uint32_t>(part));
}

// Because -1 is a request and not a seed, it cannot give a repeatable sequence; other values, zero
// and negative ones included, seed the generator directly.
void UIManager::UpdateRandomState(std::int32_t seed) {
    if (seed != -1) {
        engine::Random::InitState(static_cast<std::uint32_t>(seed));
        return;
    }
    engine::Random::InitState(static_cast<std::uint32_t>(FreshSeed()));
}
