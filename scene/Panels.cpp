#include "scene/Panels.h"

#include <cmath>

#include "board/GameMain.h"
#include "persistence/LocalizationText.h"
#include "presentation/AudioSystem.h"
#include "scene/Board.h"
#include "scene/BoardPictures.h"
#include "scene/HammerDialog.h"
#include "scene/PanelsKit.h"
#include "screens/EndPanel.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/PausePanel.h"
#include "screens/ReStartPanel.h"
#include "screens/RestartPanel.h"
#include "screens/RevivePanel.h"
#include "screens/ScreenLinks.h"
#include "screens/SettingsPanel.h"

namespace scene {

using engine::Color;
using engine::Object;
using engine::Ref;
using engine::Vec2;
using engine::World;
using namespace kit;

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 1};
constexpr Color kSoftLight = Color::Rgb(0xB8C0E0);

// A caption under a round button.
// A caption under a round control: one line whose top stays at `pos` less half a line, or two
// lines down from there where a language needs them.
void Caption(World& w, Object* parent, const std::string& key, const std::string& text, Vec2 anchor, Vec2 pos,
             Color c, float width = 150, int font = 22) {
    Label(w, parent, key, text, anchor, {pos.x, pos.y - 9}, {width, 52}, font, c, true, engine::TextAnchor::UpperCenter);
}

// ---------------------------------------------------------------- menu

MenuPanel* BuildMenu(World& w, Object* canvas, const BoardHooks& board) {
    Object* root = PanelRoot(w, canvas, "MenuPanel");
    AddImage(root, Pictures::Square(), Theme::MenuBg, true);
    auto* anim = AddSwitchAnim(root, Clip::Fade);
    auto* menu = root->AddComponent<MenuPanel>();
    menu->switchAnim = anim;

    // The title with a row of blocks above it, between the title and the daily reward button
    // even on a 3:4 screen (960 units tall).
    // The blocks are the board's own pictures of 2, 4, 8 and 16.
    const char* nums[] = {"2", "4", "8", "16"};
    for (int i = 0; i < 4; ++i) {
        const engine::Sprite& tile = BlockPictures()[static_cast<std::size_t>(i)];
        const float k = TileScale(tile, 88);
        Object* b = ScaledPicture(w, root, std::string("LogoBlock") + nums[i], {0.5f, 0.85f}, {-162.0f + 108 * i, 0}, 88,
                                  tile)->object();
        Label(w, b, std::string("LogoNum") + nums[i], nums[i], kCentre, {0, 0}, {88 / k, 88 / k},
              static_cast<int>(std::lround(40 / k)), Theme::Light);
    }
    Label(w, root, "labTitle", "Qorb Block", {0.5f, 0.75f}, {0, 0}, {680, 110}, 86, Theme::Light);

    Object* best = Rect(w, root, "BestBox", {0.5f, 0.57f}, {0, 0}, {320, 118});
    AddImage(best, Pictures::RoundedCard(), Color(1, 1, 1, 0.08f));
    Label(w, best, "labBest", "BEST", kCentre, {0, 28}, {300, 40}, 28, Theme::Gold);
    menu->BestText = Label(w, best, "BestText", "0", kCentre, {0, -18}, {300, 64}, 54, Theme::Light);

    WideButton(w, root, "StartBtn", {0.5f, 0.41f}, {0, 0}, {440, 124}, Theme::Primary, "labStart", "PLAY",
               Pictures::IconPlay(), "MenuPanel.OnStartGame", [menu] { menu->OnStartGame(); });

    struct Round {
        const char* name;
        engine::Sprite icon;
        const char* handler;
        std::function<void()> fn;
        const char* key;
        const char* text;
    };
    Round row[] = {
        {"RankBtn", Pictures::IconRank(), "MenuPanel.OnRank", [menu] { menu->OnRank(); }, "labRank", "Leaderboard"},
        {"ShareBtn", Pictures::IconShare(), "MenuPanel.OnShare", [menu] { menu->OnShare(); }, "labShare", "Share"},
        {"SoundBtn", Pictures::IconSoundOn(), "MenuPanel.OnSoundSwitch", [menu] { menu->OnSoundSwitch(true); },
         "labSound", "Sound"},
        {"SettingsBtn", Pictures::IconSettings(), "MenuPanel.OnSettings", [] { SettingsPanel::OpenFromMenu(); },
         "labSettings", "Settings"},
        {"HowToPlayBtn", Pictures::IconHelp(), "MenuPanel.OnHowToPlay", [] { ScreenLinks::OpenHowToPlayFromMenu(); },
         "labHowToPlay", "How to Play"},
    };
    for (int i = 0; i < 5; ++i) {
        float x = -280.0f + 140 * i;
        auto b = RoundButton(w, root, row[i].name, {0.5f, 0.25f}, {x, 0}, 96, Theme::Quiet, row[i].icon,
                             row[i].handler, row[i].fn);
        if (std::string(row[i].name) == "SoundBtn") menu->SoundImage = b.icon;
        // Up to two lines, 126 units wide (the controls are 140 apart, so that two long words
        // such as "Einstellungen" and "Spielanleitung" keep apart), hanging under the control.
        Label(w, root, row[i].key, row[i].text, {0.5f, 0.25f}, {x, -81}, {126, 44}, 17, kSoftLight, true,
              engine::TextAnchor::UpperCenter);
    }
    menu->BlockParGo = board.blockPar;
    return menu;
}

// ---------------------------------------------------------------- in-game panel

GamePanel* BuildGame(World& w, Object* canvas, const BoardHooks& board, PanelSet& set) {
    Object* root = PanelRoot(w, canvas, "GamePanel");
    auto* anim = AddSwitchAnim(root, Clip::Fade);
    auto* game = root->AddComponent<GamePanel>();
    game->switchAnim = anim;

    // The score at the top, compact enough to stay above the preview on wide screens.
    Object* top = Rect(w, root, "TopGO", kTop, {0, -78}, {330, 130});
    set.layout.TopGO = top;
    Label(w, top, "labScore", "SCORE", kCentre, {0, 50}, {280, 30}, 22, kSoftLight);
    engine::Text* score = Label(w, top, "ScoreText", "0", kCentre, {0, 6}, {320, 62}, 56, Theme::Light);
    // The caption on the left; the number on the right takes six digits at its size and seven a
    // step smaller, keeping clear of the pill's round end.
    Object* bestPill = Rect(w, top, "BestPill", kCentre, {0, -44}, {270, 38});
    AddImage(bestPill, Pictures::Pill(), Color(1, 1, 1, 0.12f));
    Label(w, bestPill, "labBest", "BEST", kCentre, {-68, 0}, {110, 34}, 20, Theme::Gold);
    game->BestRecordText = Label(w, bestPill, "BestRecordText", "0", kCentre, {62, 0}, {120, 34}, 26, Theme::Light);

    // Controls: pause and settings on the left, restart and hammer on the right.
    auto pause = RoundButton(w, root, "PauseBtn", {0, 1}, {60, -150}, 84, Theme::Quiet, Pictures::IconPause(),
                             "GamePanel.OnPause", [game] { game->OnPause(); });
    auto setting = RoundButton(w, root, "SettingBtn", {0, 1}, {160, -150}, 84, Theme::Quiet, Pictures::IconSettings(),
                               "GamePanel.OnSetting", [] { SettingsPanel::OpenFromGame(); });
    auto restart = RoundButton(w, root, "RestartBtn", {1, 1}, {-160, -150}, 84, Theme::Quiet, Pictures::IconRestart(),
                               "GamePanel.OnRestart", [game] { game->OnRestart(); });
    auto hammer = RoundButton(w, root, "HammerBtn", {1, 1}, {-60, -150}, 84, Theme::Secondary, Pictures::IconHammer(),
                              "GamePanel.OnHammer", [game] { game->OnHammer(); });
    AddHammerButtonLook(w, hammer.root, hammer.image, hammer.icon);
    // During play the keys steer the falling block: the bar is worked by the pointer, and by
    // P and Escape for its pause.
    for (auto* b : {pause.button, setting.button, restart.button, hammer.button}) b->navigation = engine::Button::Navigation::None;
    set.layout.RestartBtn = restart.image;
    set.layout.HammerBtn = hammer.image;

    // The start prompt over the board (shown by the menu's start, hidden by the first tap).
    engine::Text* tap = Label(w, root, "TapToStart", "Tap to start", kCentre, {0, -60}, {640, 90}, 54, Theme::Light);
    tap->object()->SetActive(false);

    // The hammer tip for an empty board.
    Object* tipGo = Rect(w, root, "txtTip4Text", kCentre, {0, -220}, {540, 76});
    AddImage(tipGo, Pictures::Pill(), Color(0, 0, 0, 0.6f));
    auto* tip = tipGo->AddComponent<engine::Text>();
    tip->text = "No blocks to smash yet!";
    tip->fontSize = 30;
    tip->color = Theme::Light;
    tipGo->AddComponent<LocalizationText>()->key = "txtTip4Text";  // hidden whenever the panel shows
    tipGo->SetActive(false);
    game->txtTip4Text = tip;

    // The frame-rate readout, in the top left corner (the tutorial's caption takes the foot).
    // Hidden unless asked for (the desktop game's --fps or F3); the panel keeps it current.
    game->text = Label(w, root, "FpsText", "", {0, 1}, {80, -28}, {140, 36}, 20, Color(1, 1, 1, 0.35f), false);
    game->text->object()->SetActive(false);

    // The tutorial's hint hands and arrows (placed and animated by the tutorial).
    struct Hint {
        const char* name;
        bool hand;
        Vec2 pos;
        float rot;
        Ref<Object> GamePanel::*field;
    };
    const Hint hints[] = {
        {"Hand", true, {-60, 40}, 0, &GamePanel::Hand},      {"Arrow", false, {-60, 150}, 180, &GamePanel::Arrow},
        {"Hand1", true, {60, 40}, 0, &GamePanel::Hand1},     {"Arrow1", false, {60, 150}, 0, &GamePanel::Arrow1},
        {"Hand2", true, {180, -60}, 0, &GamePanel::Hand2},   {"Hand3", true, {0, 40}, 0, &GamePanel::Hand3},
        {"Arrow3", false, {0, -80}, -90, &GamePanel::Arrow3}, {"Hand4", true, {60, -120}, 0, &GamePanel::Hand4},
        {"Arrow4", false, {-40, -40}, 180, &GamePanel::Arrow4},
    };
    for (const Hint& h : hints) {
        Object* o = Rect(w, root, h.name, kCentre, h.pos, {120, 120});
        AddImage(o, h.hand ? Pictures::IconHand() : Pictures::IconArrow(), Color(1, 1, 1, 0.92f));
        o->SetLocalRotation(h.rot);
        o->SetActive(false);
        game->*h.field = Ref<Object>(o);
    }

    // The tutorial's mask over the panel's controls.
    Object* mask = Stretch(w, root, "MaskGamePanel");
    auto* maskImage = AddImage(mask, Pictures::Square(), Color(0, 0, 0, 0.45f), true);
    mask->SetActive(false);

    if (GameMain* gm = board.gameMain) {
        gm->MyScorceText = score;
        gm->bestScorce = game->BestRecordText;
        gm->MaskGamePanel = maskImage;
    }
    return game;
}

// ---------------------------------------------------------------- dialogs

engine::Object* DialogTitle(World& w, Object* card, const std::string& key, const std::string& text, float y) {
    // Room for two lines, as several languages need them.
    return Label(w, card, key, text, kCentre, {0, y}, {520, 130}, 54, Theme::Ink)->object();
}
void DialogLine(World& w, Object* card, const std::string& key, const std::string& text, float y) {
    Label(w, card, key, text, kCentre, {0, y}, {480, 110}, 30, Theme::InkSoft, false);
}

PausePanel* BuildPause(World& w, Object* canvas) {
    Object* root = PanelRoot(w, canvas, "PausePanel");
    auto* anim = AddSwitchAnim(root, Clip::Pop);
    auto* p = root->AddComponent<PausePanel>();
    p->switchAnim = anim;
    Object* card = DialogCard(w, root, {560, 740});
    DialogTitle(w, card, "labPaused", "PAUSED", 290);
    WideButton(w, card, "ResumeBtn", kCentre, {0, 160}, {440, 104}, Theme::Primary, "labResume", "Resume",
               Pictures::IconPlay(), "PausePanel.OnResume", [p] { p->OnResume(); });
    WideButton(w, card, "RestartBtn", kCentre, {0, 38}, {440, 104}, Theme::Secondary, "labRestart", "Restart",
               Pictures::IconRestart(), "PausePanel.OnRestart", [p] { p->OnRestart(); });
    WideButton(w, card, "HomeBtn", kCentre, {0, -84}, {440, 104}, Theme::Quiet, "labHome", "Home", Pictures::IconHome(),
               "PausePanel.OnBackHome", [p] { p->OnBackHome(); });
    auto sound = RoundButton(w, card, "SoundBtn", kCentre, {-170, -222}, 92, Theme::Quiet, Pictures::IconSoundOn(),
                             "PausePanel.OnSoundSwitch", [p] { p->OnSoundSwitch(true); });
    p->SoundBtn = sound.icon;
    RoundButton(w, card, "RankBtn", kCentre, {0, -222}, 92, Theme::Quiet, Pictures::IconRank(), "PausePanel.OnRank",
                [p] { p->OnRank(); });
    RoundButton(w, card, "ReminderBtn", kCentre, {170, -222}, 92, Theme::Quiet, Pictures::IconBell(),
                "PausePanel.RequestLocalNotice", [p] { p->RequestLocalNotice(); });
    // 170 apart, so that each caption has 170 units ("Напоминание", "毎日のお知らせ" on one line).
    Caption(w, card, "labSound", "Sound", kCentre, {-170, -298}, Theme::InkSoft, 166, 20);
    Caption(w, card, "labRank", "Leaderboard", kCentre, {0, -298}, Theme::InkSoft, 166, 20);
    Caption(w, card, "labReminder", "Daily reminder", kCentre, {170, -298}, Theme::InkSoft, 166, 20);
    return p;
}

template <class Dialog>
Dialog* BuildAsk(World& w, Object* canvas, const char* name, const char* titleKey, const char* title,
                 const char* askKey, const char* ask, const char* goKey, const char* goText, engine::Sprite goIcon,
                 const char* cls) {
    Object* root = PanelRoot(w, canvas, name);
    auto* anim = AddSwitchAnim(root, Clip::Pop);
    auto* d = root->AddComponent<Dialog>();
    d->switchAnim = anim;
    Object* card = DialogCard(w, root, {560, 630});
    std::string c = cls;
    RoundButton(w, card, "CloseBtn", {1, 1}, {-48, -48}, 66, Theme::Quiet, Pictures::IconClose(), c + ".OnClose",
                [d] { d->OnClose(); });
    // Room for a title of two lines ("NOUVELLE PARTIE ?") clear of the close control and of the
    // question under it.
    DialogTitle(w, card, titleKey, title, 192);
    DialogLine(w, card, askKey, ask, 70);
    WideButton(w, card, "GoBtn", kCentre, {0, -66}, {440, 104}, Theme::Danger, goKey, goText, std::move(goIcon),
               c + ".OnRestart", [d] { d->OnRestart(); });
    WideButton(w, card, "ResumeBtn", kCentre, {0, -192}, {440, 104}, Theme::Secondary, "labResume", "Resume",
               Pictures::IconPlay(), c + ".OnResume", [d] { d->OnResume(); });
    return d;
}

EndPanel* BuildEnd(World& w, Object* canvas) {
    Object* root = PanelRoot(w, canvas, "EndPanel");
    AddImage(root, Pictures::Square(), Theme::MenuBg.WithAlpha(0.96f), true);
    auto* anim = AddSwitchAnim(root, Clip::SlideUp);
    auto* e = root->AddComponent<EndPanel>();
    e->switchAnim = anim;
    // Placed by shares of the screen's height, on one line (a longer title takes a smaller size
    // rather than a second line, which would reach over the top of the screen).
    Label(w, root, "labGameOver", "GAME OVER", {0.5f, 0.86f}, {0, 0}, {660, 100}, 80, Theme::Light);
    Object* card = Rect(w, root, "ScoreCard", {0.5f, 0.58f}, {0, 0}, {560, 340});
    AddImage(card, Pictures::RoundedCard(), Theme::Card);
    Label(w, card, "labScore", "SCORE", kCentre, {0, 118}, {400, 40}, 30, Theme::InkSoft);
    e->MyScroeText = Label(w, card, "MyScroeText", "0", kCentre, {0, 44}, {520, 110}, 96, Theme::Ink);
    Object* rule = Rect(w, card, "Rule", kCentre, {0, -30}, {420, 4});
    AddImage(rule, Pictures::Square(), Theme::InkSoft.WithAlpha(0.25f));
    Label(w, card, "labBest", "BEST", kCentre, {0, -74}, {400, 36}, 26, Theme::Primary);
    e->bestText = Label(w, card, "bestText", "0", kCentre, {0, -122}, {520, 60}, 48, Theme::Ink);
    WideButton(w, root, "PlayAgainBtn", {0.5f, 0.33f}, {0, 0}, {460, 120}, Theme::Primary, "labPlayAgain",
               "Play Again", Pictures::IconRestart(), "EndPanel.OnRestart", [e] { e->OnRestart(); });
    RoundButton(w, root, "HomeBtn", {0.5f, 0.19f}, {-90, 0}, 100, Theme::Quiet, Pictures::IconHome(),
                "EndPanel.OnBackHome", [e] { e->OnBackHome(); });
    RoundButton(w, root, "ShareBtn", {0.5f, 0.19f}, {90, 0}, 100, Theme::Secondary, Pictures::IconShare(),
                "EndPanel.OnShare", [e] { e->OnShare(); });
    Caption(w, root, "labHome", "Home", {0.5f, 0.19f}, {-90, -76}, kSoftLight, 176);
    Caption(w, root, "labShare", "Share", {0.5f, 0.19f}, {90, -76}, kSoftLight, 176);
    return e;
}

RevivePanel* BuildRevive(World& w, Object* canvas) {
    Object* root = PanelRoot(w, canvas, "RevivePanel");
    auto* anim = AddSwitchAnim(root, Clip::Pop);
    auto* r = root->AddComponent<RevivePanel>();
    r->switchAnim = anim;
    Object* card = DialogCard(w, root, {560, 780});
    DialogTitle(w, card, "labReviveTitle", "CONTINUE?", 310);
    DialogLine(w, card, "labReviveAsk", "Clear the top five rows\nand keep playing!", 206);
    Object* track = Rect(w, card, "RingTrack", kCentre, {0, -20}, {290, 290});
    AddImage(track, Pictures::Ring(), Theme::Ink.WithAlpha(0.12f));
    Object* ring = Rect(w, card, "CountDownImage", kCentre, {0, -20}, {290, 290});
    auto* ringImage = AddImage(ring, Pictures::Ring(), Theme::Gold);
    ringImage->fillMethod = engine::FillMethod::Radial360;
    ringImage->fillClockwise = false;
    r->CountDownImage = ringImage;
    Object* btn = Rect(w, card, "CountDownBtn", kCentre, {0, -20}, {220, 220});
    r->CountDownBtn = AddImage(btn, Pictures::Disc(), Theme::Primary, true);
    Bind(btn->AddComponent<engine::Button>(), "RevivePanel.OnVideoRevive", [r] { r->OnVideoRevive(); });
    Object* icon = Rect(w, btn, "Icon", kCentre, {0, 38}, {70, 70});
    AddImage(icon, Pictures::IconPlay(), Theme::Light);
    // Near the disc's middle, where it is widest: the longest translations fill it.
    Label(w, btn, "labRevive", "Revive", kCentre, {0, -28}, {212, 50}, 24, Theme::Light);
    engine::Text* jump = Label(w, card, "JumpBtn", "No, thanks", kCentre, {0, -290}, {360, 72}, 32, Theme::InkSoft);
    jump->raycastTarget = true;
    Bind(jump->object()->AddComponent<engine::Button>(), "RevivePanel.OnGiveUpRevive", [r] { r->OnGiveUpRevive(); });
    // Shown later than the panel's own localisation, so it carries its key.
    jump->object()->AddComponent<LocalizationText>()->key = "JumpBtn";
    jump->object()->SetActive(false);
    r->JumpBtn = jump;
    return r;
}

SettingsPanel* BuildSettings(World& w, Object* canvas) {
    Object* root = PanelRoot(w, canvas, "SettingsPanel");
    auto* anim = AddSwitchAnim(root, Clip::Pop);
    auto* s = root->AddComponent<SettingsPanel>();
    s->switchAnim = anim;
    Object* card = DialogCard(w, root, {560, 880});
    DialogTitle(w, card, "labSettings", "Settings", 370);
    auto sound = WideButton(w, card, "SoundRow", kCentre, {0, 236}, {460, 96}, Theme::Quiet, "labSound", "Sound",
                            Pictures::IconSoundOn(), "SettingsPanel.OnSoundSwitch", [s] { s->OnSoundSwitch(); });
    s->SoundImage = sound.icon;
    // The state at the row's right end ("Desactivado" is the longest), the caption in the room
    // left between it and the icon.
    // It ends where the row's round end begins to curve in.
    engine::Text* state = Label(w, sound.root, "SoundState", "On", {1, 0.5f}, {-126, 0}, {172, 60}, 28, Theme::Gold,
                                true, engine::TextAnchor::MiddleRight);
    s->SoundState = state;
    if (auto* rt = sound.caption ? sound.caption->object()->rectTransform() : nullptr) {
        rt->sizeDelta.x -= 200;
        rt->SetAnchoredPosition(rt->anchoredPosition() - Vec2{100, 0});
    }
    auto reminder = WideButton(w, card, "ReminderRow", kCentre, {0, 124}, {460, 96}, Theme::Quiet, "labReminder", "Daily reminder",
               Pictures::IconBell(), "SettingsPanel.OnReminder", [s] { s->OnReminder(); });
    auto rank = WideButton(w, card, "RankRow", kCentre, {0, 12}, {460, 96}, Theme::Quiet, "labRank", "Leaderboard",
               Pictures::IconRank(), "SettingsPanel.OnRank", [s] { s->OnRank(); });
    auto howTo = WideButton(w, card, "HowToPlayRow", kCentre, {0, -100}, {460, 96}, Theme::Quiet, "labHowToPlay", "How to Play",
               Pictures::IconHelp(), "SettingsPanel.OnHowToPlay", [s] { s->OnHowToPlay(); });
    auto home = WideButton(w, card, "HomeRow", kCentre, {0, -212}, {460, 96}, Theme::Danger, "labHome", "Home",
                           Pictures::IconHome(), "SettingsPanel.OnHome", [s] { s->OnHome(); });
    s->HomeBtn = home.root;
    auto close = WideButton(w, card, "CloseRow", kCentre, {0, -334}, {460, 96}, Theme::Secondary, "labClose", "Close",
                            Pictures::IconClose(), "SettingsPanel.OnClose", [s] { s->OnClose(); });
    // A size at which the longest rows ("Tägliche Erinnerung") fit in two lines and most in one.
    for (const ButtonParts* row : {&sound, &reminder, &rank, &howTo, &home, &close})
        if (row->caption) row->caption->fontSize = 32;
    // The settings read as a list, each caption starting after its icon (the sound's state at
    // the row's right end); the two controls that leave, Home and Close, keep theirs centred.
    for (const ButtonParts* row : {&sound, &reminder, &rank, &howTo})
        if (row->caption) row->caption->alignment = engine::TextAnchor::MiddleLeft;
    // Opened from the menu, the card has no Home row and closes up around it.
    card->AddComponent<RowStack>()->rows = {engine::Ref<Object>(home.root), engine::Ref<Object>(close.root)};
    return s;
}

}  // namespace

engine::Object* BuildCanvas(World& w) {
    Object* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    auto* c = canvas->AddComponent<engine::Canvas>();
    c->referenceWidth = 720;
    return canvas;
}

void AddScreen(engine::Object* canvas, engine::Object* screen) {
    if (!canvas || !screen) return;
    if (screen->parent() != canvas) screen->SetParent(canvas);
    screen->SetAsLastSibling();
}

PanelSet BuildPanels(World& w, Object* canvas, const BoardHooks& board) {
    PanelSet set;
    set.canvas = canvas->GetComponent<engine::Canvas>();
    UIPanels& p = set.panels;
    p.gamePanel = BuildGame(w, canvas, board, set);
    p.meunPanel = BuildMenu(w, canvas, board);
    p.endPanel = BuildEnd(w, canvas);
    p.pausePanel = BuildPause(w, canvas);
    p.restartPanel = BuildAsk<RestartPanel>(w, canvas, "RestartPanel", "labRestartTitle", "NEW GAME?", "labRestartAsk",
                                         "Your current score\nwill be lost.", "labRestart", "Restart",
                                         Pictures::IconRestart(), "RestartPanel");
    p.quitPanel = BuildAsk<ReStartPanel>(w, canvas, "ReStartPanel", "labQuitTitle", "QUIT", "labQuitAsk",
                                      "Leave this game and\ngo back to the menu?", "labHome", "Home",
                                      Pictures::IconHome(), "ReStartPanel");
    p.revivePanel = BuildRevive(w, canvas);
    p.settingsPanel = BuildSettings(w, canvas);
    p.meunPanel->TapToStart = p.gamePanel->object()->Find("TapToStart")->GetComponent<engine::Text>();

    // The preview's caption, left of its plate (which ends at x = -1.5); longer translations
    // grow to the left.
    if (board.gameGo) {
        Object* cap = w.CreateObject("labNext", board.gameGo);
        cap->SetLocalPosition({-1.7f, kPreviewY, 0});
        auto* t = cap->AddComponent<engine::TextMesh>();
        t->text = "NEXT";
        t->anchor = engine::TextAnchor::MiddleRight;
        t->fontSize = 30;
        t->characterSize = 0.012f;
        t->color = kSoftLight;
        t->sortingOrder = 2;
        cap->AddComponent<LocalizationText>()->key = "labNext";
    }

    // The mask over the board while the game waits for its start tap.
    if (board.gameGo) {
        Object* mask = w.CreateObject("oldGameMask", board.gameGo);
        auto* sr = mask->AddComponent<engine::SpriteRenderer>();
        sr->sprite = Pictures::Square();
        sr->color = Color(0.07f, 0.08f, 0.14f, 0.55f);
        sr->size = {8.4f, 11.2f};
        sr->sortingOrder = 40;
        mask->SetLocalPosition({0, 0, 0});
        mask->SetActive(false);
        set.oldGameMask = mask;
        p.meunPanel->oldGameMask = mask;
    }
    p.meunPanel->object()->SetActive(true);
    return set;
}

void ShowSoundIcons(const PanelSet& set, GameMain* gm) {
    if (!gm) return;
    gm->SoundOnSprinte = Pictures::IconSoundOn();
    gm->SoundOffSprite = Pictures::IconSoundOff();
    engine::Sprite now = AudioSystem::isSound ? gm->SoundOnSprinte : gm->SoundOffSprite;
    const UIPanels& p = set.panels;
    if (p.meunPanel && p.meunPanel->SoundImage) p.meunPanel->SoundImage->sprite = now;
    if (p.pausePanel && p.pausePanel->SoundBtn) p.pausePanel->SoundBtn->sprite = now;
    if (p.settingsPanel && p.settingsPanel->SoundImage) p.settingsPanel->SoundImage->sprite = now;
}

}  // namespace scene
