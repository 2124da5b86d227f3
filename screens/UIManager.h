#pragma once
// The screen manager: the one component that starts the application when the game scene loads
// (one-time initialisation, look-up of the bridges, the back-key listener and the canvas, layout
// adaptation to the screen's aspect ratio), holds the panels other classes open, remembers the
// panel dialogs return to, and re-seeds the global random generator once per second of game
// time. Every other class reaches it through `selfInstance`.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "engine/Engine.h"

class BasePanel;
class MenuPanel;
class GamePanel;
class PausePanel;
class RestartPanel;
class HammerPanel;
class BigNumPanel;
class RatePanel;
class RevivePanel;
class EndPanel;
class SettingsPanel;
class ReStartPanel;
class HowToPlayPanel;
class KeyBoardListener;
namespace com::tavrel {
class TavrelNativeInstance;
class TavrelAdsInstance;
}  // namespace com::tavrel

// Every panel the screen manager holds for the classes that open it, each named once. The scene's
// builder fills one of these, the manager is made of it (UIManager derives from it, so the fields
// read as the manager's own), and the screens open one another through the manager's fields.
struct UIPanels {
    engine::Ref<MenuPanel> meunPanel;  // the menu; the field name is spelled so
    engine::Ref<GamePanel> gamePanel;
    engine::Ref<PausePanel> pausePanel;
    engine::Ref<RestartPanel> restartPanel;
    engine::Ref<HammerPanel> hammerPanel;
    engine::Ref<BigNumPanel> bigNumPanel;
    engine::Ref<RatePanel> ratePanel;
    engine::Ref<RevivePanel> revivePanel;
    engine::Ref<EndPanel> endPanel;
    // The small settings screen opened by the menu's and the in-game panel's settings controls.
    engine::Ref<SettingsPanel> settingsPanel;
    // The quit question (a ReStartPanel) the settings screen's home control opens over a game.
    engine::Ref<ReStartPanel> quitPanel;
    // The how-to-play screen the menu and the settings screen open.
    engine::Ref<HowToPlayPanel> howToPlayPanel;

    // The fields above, for what goes over every panel (a field missing here does not compile).
    static constexpr auto fields = std::tuple{
        &UIPanels::meunPanel,    &UIPanels::gamePanel,   &UIPanels::pausePanel, &UIPanels::restartPanel,
        &UIPanels::hammerPanel,  &UIPanels::bigNumPanel, &UIPanels::ratePanel,  &UIPanels::revivePanel,
        &UIPanels::endPanel,     &UIPanels::settingsPanel, &UIPanels::quitPanel, &UIPanels::howToPlayPanel,
    };
    // f(field) for every panel field, in the order above.
    template <class F>
    void ForEachPanel(F&& f) const {
        std::apply([&](auto... field) { (f(this->*field), ...); }, fields);
    }
};
static_assert(sizeof(UIPanels) == std::tuple_size_v<decltype(UIPanels::fields)> * sizeof(engine::Ref<BasePanel>),
              "every panel field of UIPanels is listed in UIPanels::fields");

// The layout objects (scene references) the screen manager moves to fit the screen.
struct UILayout {
    engine::Ref<engine::Object> TopGO;     // top bar of the UI
    engine::Ref<engine::Object> GameGo;    // world-space root of the board
    engine::Ref<engine::Image> HammerBtn;  // the in-game hammer button
    engine::Ref<engine::Image> RestartBtn; // the in-game restart button
    engine::Ref<engine::Image> BlockImage; // block picture on the game screen
    engine::Ref<engine::Object> up;        // world-space object at the top of the board
};

class UIManager : public engine::ComponentOf<UIManager>, public UIPanels, public UILayout {
public:
    // The instance; set as the last step of start-up, cleared when it goes.
    static UIManager* selfInstance;

    // Aspect ratio (width / height) below which the tall layout applies (a scene setting).
    float gameAspect = 0.56f;
    // Aspect ratio above which the wide layout applies.
    static constexpr float kWideAspect = 0.625f;
    static constexpr int gameLimitWidth = 720;

    // Found at start-up.
    engine::Ref<engine::Canvas> canvas;
    // The canvas scaler's reference resolution. The canvas matches the width (720 units), so
    // only the width sets the scale; the tall layout records 720 x 1440 as the reference.
    engine::Vec2 referenceResolution{720, 1280};

    // The panels (UIPanels) and the layout objects (UILayout) are scene references, set by the
    // scene's builder.

    // Found at start-up.
    engine::Ref<KeyBoardListener> kbl;
    engine::Ref<com::tavrel::TavrelNativeInstance> TNinstance;
    engine::Ref<com::tavrel::TavrelAdsInstance> TAinstance;

    // The panel dialogs return to when they close with NextPanel; none at first.
    engine::Ref<BasePanel> prePanel;

    // Game time since the last re-seed.
    float resetRandomTim = 0;
    // Height (board frame) of the points where new blocks are spawned; set by the layout.
    float newBlockY = 3.3f;

    // The one-time start-up (InitScript::InitAll), run first when the manager wakes, before any
    // panel is shown. The start-up prepares every subsystem, the screens among them, so it sits
    // on a floor above them and the manager does not name it: the scene that builds the manager
    // binds it here, as it binds the panels. A manager made without it starts nothing.
    void (*startUp)() = nullptr;

    UIManager() = default;
    // The manager is a scene singleton and is never made from a template; a copy keeps the
    // scene references as they are.
    UIManager(const UIManager&) = default;

    // Re-seeds the global random generator; -1 asks for a fresh seed.
    static void UpdateRandomState(std::int32_t seed);
    // The fresh seed UpdateRandomState(-1) uses, from a hash of a new identifier and the clock.
    static std::int32_t FreshSeed();

    // Which layout an aspect ratio gets. The layout is made at start-up and made again in the
    // first frame whose screen size differs from the one it was made for (a resized or
    // fullscreen window, a turned phone or page).
    enum class Layout { Tall, Authored, Wide };
    Layout LayoutFor(float aspect) const;
    Layout appliedLayout = Layout::Authored;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The places and sizes the layout changes, as the scene authored them: taken by the first
    // layout and put back before each later one, so that every layout starts from the scene.
    struct AuthoredPlaces {
        float newBlockY = 0, orthographicSize = 0;
        engine::Vec2 referenceResolution, topGO, hammerPos, hammerSize, restartPos, restartSize;
        engine::Vec3 gameGo, blockImage, up;
    };
    void AdaptLayout();
    AuthoredPlaces Places() const;
    void PutBack(const AuthoredPlaces& p);
    std::optional<AuthoredPlaces> authored_;
    int laidOutWidth_ = -1, laidOutHeight_ = -1;  // the screen the layout was made for
};
