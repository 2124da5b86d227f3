// The labels that longer translations crowd, laid out in every language of the table with the
// fonts the window app draws with, and checked against the shapes around them (canvas units,
// y up; the canvas is 720 units wide, so its units are the pixels of a 720-wide screen).
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/RevivePanel.h"
#include "engine/Engine.h"
#include "engine/sdl/Fonts.h"
#include "persistence/GameUser.h"
#include "persistence/Localization.h"
#include "scene/GameApp.h"
#include "screens/UIManager.h"

namespace {

using engine::Object;
using engine::Rect;

const char* const kLanguages[] = {"en", "fr", "de", "it", "es", "pt", "ja", "ko", "zh-Hans", "zh-Hant", "ru", "id"};

class TextFit : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(TTF_Init(), 0);
        fonts_ = std::make_unique<engine::sdl::FontSet>();
        std::string err;
        ASSERT_TRUE(fonts_->Load(engine::sdl::FontFiles::Find(), err)) << err;
    }
    static void TearDownTestSuite() {
        fonts_.reset();
        TTF_Quit();
    }
    void SetUp() override { BootAt(720, 1280); }
    void BootAt(int width, int height) {
        app_.reset();
        engine::Audio::SetBackend(std::make_unique<engine::NullAudioBackend>());
        scene::GameAppOptions o;
        o.screenWidth = width;
        o.screenHeight = height;
        o.storedUser = [](GameUser& u) { u.guideStep = 6; };
        app_ = std::make_unique<scene::GameApp>(std::move(o));
        app_->Step();
        canvas_ = UIManager::selfInstance->canvas->object();
    }
    void TearDown() override { app_.reset(); }

    Object* Find(const std::string& path) const {
        Object* o = canvas_->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    static Rect RectOf(const Object* o) { return o->rectTransform()->WorldRect(); }

    // Every column of a key, with "\n" as a line break.
    static std::vector<std::string> Translations(const std::string& key) {
        std::vector<std::string> out;
        const auto& data = Localization::getInstance()->langData;
        auto it = data.find(key);
        EXPECT_NE(it, data.end()) << key;
        if (it == data.end()) return out;
        for (std::string s : it->second) {
            std::string t;
            for (std::size_t i = 0; i < s.size(); ++i) {
                if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
                    t += '\n';
                    ++i;
                } else {
                    t += s[i];
                }
            }
            out.push_back(t);
        }
        return out;
    }
    // Where the text component's object would draw `text`: laid out in its rect, placed by its
    // alignment.
    static Rect Box(const Object* o, const std::string& text) {
        auto* t = o->GetComponent<engine::Text>();
        Rect r = RectOf(o);
        int w = 0, h = 0;
        fonts_->Measure(text, t->fontSize, t->bold, t->wrap ? static_cast<int>(r.w) : 0, w, h);
        int a = static_cast<int>(t->alignment);
        int ha = a % 3, va = a / 3;  // upper, middle, lower rows of TextAnchor
        float x = ha == 0 ? r.x : ha == 2 ? r.x + r.w - w : r.x + (r.w - w) / 2;
        float y = va == 0 ? r.y + r.h - h : va == 2 ? r.y : r.y + (r.h - h) / 2;
        return {x, y, static_cast<float>(w), static_cast<float>(h)};
    }
    static float Top(const Rect& r) { return r.y + r.h; }
    static float Right(const Rect& r) { return r.x + r.w; }

    static std::unique_ptr<engine::sdl::FontSet> fonts_;
    std::unique_ptr<scene::GameApp> app_;
    Object* canvas_ = nullptr;
};
std::unique_ptr<engine::sdl::FontSet> TextFit::fonts_;

// The revive control's caption stays on its disc (white on orange; beyond the disc it would be
// white on the card).
TEST_F(TextFit, TheReviveCaptionStaysOnItsDisc) {
    Object* disc = Find("RevivePanel/Card/CountDownBtn");
    Object* caption = Find("RevivePanel/Card/CountDownBtn/labRevive");
    Rect d = RectOf(disc);
    const float radius = d.w / 2, cy = d.y + d.h / 2;
    auto texts = Translations("labRevive");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(kLanguages[i]);
        Rect b = Box(caption, texts[i]);
        // The disc's width at the caption's middle, less a margin.
        float dy = std::fabs(b.y + b.h / 2 - cy);
        float chord = 2 * std::sqrt(std::max(0.0f, radius * radius - dy * dy));
        EXPECT_LE(b.w, chord - 8) << texts[i];
    }
}

// The in-game best score's caption and a six-digit best stay apart inside their pill.
TEST_F(TextFit, TheBestCaptionAndTheBestScoreShareTheirPill) {
    Object* pill = Find("GamePanel/TopGO/BestPill");
    Object* caption = Find("GamePanel/TopGO/BestPill/labBest");
    Object* number = Find("GamePanel/TopGO/BestPill/BestRecordText");
    Rect p = RectOf(pill), n = Box(number, "123456");
    auto texts = Translations("labBest");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(kLanguages[i]);
        Rect c = Box(caption, texts[i]);
        EXPECT_GE(n.x - Right(c), 8) << texts[i];
        EXPECT_GE(c.x, p.x + 8) << texts[i];
    }
    EXPECT_LE(Right(n), Right(p) - 8);
}

// A dialog's title may take two lines; it keeps clear of the line under it (and of the close
// control of the two restart dialogs).
TEST_F(TextFit, DialogTitlesOfTwoLinesKeepClearOfTheLineBelow) {
    struct Dialog {
        const char* title;
        const char* ask;
        const char* close;  // "" when none
    };
    const Dialog dialogs[] = {
        {"RestartPanel/Card/labRestartTitle", "RestartPanel/Card/labRestartAsk", "RestartPanel/Card/CloseBtn"},
        {"ReStartPanel/Card/labQuitTitle", "ReStartPanel/Card/labQuitAsk", "ReStartPanel/Card/CloseBtn"},
        {"RatePanel/Card/labRateTitle", "RatePanel/Card/labRateAsk", ""},
        {"RevivePanel/Card/labReviveTitle", "RevivePanel/Card/labReviveAsk", ""},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.title);
        Object* title = Find(d.title);
        Object* ask = Find(d.ask);
        Rect card = RectOf(title->parent());
        auto titles = Translations(title->name()), asks = Translations(ask->name());
        for (std::size_t i = 0; i < titles.size() && i < asks.size(); ++i) {
            SCOPED_TRACE(kLanguages[i]);
            Rect t = Box(title, titles[i]), a = Box(ask, asks[i]);
            EXPECT_GE(t.y - Top(a), 6) << titles[i] << " / " << asks[i];
            EXPECT_LE(Top(t), Top(card) - 8) << titles[i];
            EXPECT_LE(t.w, card.w - 24) << titles[i];
            if (*d.close) {
                Rect c = RectOf(Find(d.close));
                bool apart = Right(t) <= c.x || t.y >= Top(c) || Top(t) <= c.y;
                EXPECT_TRUE(apart) << titles[i] << " runs under the close control";
            }
        }
    }
}

// The captions under the menu's row of round controls keep apart and on the screen.
TEST_F(TextFit, TheMenuRowsCaptionsKeepApart) {
    const char* keys[] = {"labRank", "labShare", "labSound", "labSettings", "labHowToPlay"};
    std::vector<Object*> captions;
    for (const char* k : keys) captions.push_back(Find(std::string("MenuPanel/") + k));
    const float width = UIManager::selfInstance->canvas->Size().x;
    for (std::size_t lang = 0; lang < 12; ++lang) {
        SCOPED_TRACE(kLanguages[lang]);
        std::vector<Rect> boxes;
        for (Object* c : captions) boxes.push_back(Box(c, Translations(c->name())[lang]));
        EXPECT_GE(boxes.front().x, 4);
        EXPECT_LE(Right(boxes.back()), width - 4);
        for (std::size_t i = 0; i + 1 < boxes.size(); ++i)
            EXPECT_GE(boxes[i + 1].x - Right(boxes[i]), 4) << captions[i]->name() << " / " << captions[i + 1]->name();
    }
}

void WideButtonCaptions(Object* o, std::vector<Object*>& out) {
    // A wide button: a caption beside an icon that stands at the button's left end.
    if (Object* icon = o->parent() ? o->parent()->Find("Icon") : nullptr)
        if (o->GetComponent<engine::Text>() && icon->rectTransform() && icon->rectTransform()->anchorMin.x == 0)
            out.push_back(o);
    for (auto& c : o->children()) WideButtonCaptions(c.get(), out);
}

// A wide button's caption keeps clear of its icon (and the settings' sound row's of the sound
// state at its right end), and stays inside the button.
TEST_F(TextFit, WideButtonCaptionsKeepClearOfTheirIcons) {
    std::vector<Object*> captions;
    WideButtonCaptions(canvas_, captions);
    ASSERT_GE(captions.size(), 15u);
    const auto& data = Localization::getInstance()->langData;
    for (Object* caption : captions) {
        if (!data.count(caption->name())) continue;  // no translations
        SCOPED_TRACE(caption->parent()->name() + "/" + caption->name());
        Rect button = RectOf(caption->parent()), icon = RectOf(caption->parent()->Find("Icon"));
        Object* state = caption->parent()->Find("SoundState");
        auto texts = Translations(caption->name());
        auto on = Translations("labSoundOn"), off = Translations("labSoundOff");
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(kLanguages[i]);
            Rect b = Box(caption, texts[i]);
            EXPECT_GE(b.x - Right(icon), 6) << texts[i];
            EXPECT_LE(Right(b), Right(button) - 12) << texts[i];
            EXPECT_LE(b.h, button.h) << texts[i];
            if (state && i < on.size() && i < off.size())
                for (const std::string& s : {on[i], off[i]}) {
                    Rect st = Box(state, s);
                    EXPECT_LE(Right(b), st.x - 6) << texts[i] << " / " << s;
                    EXPECT_LE(Right(st), Right(button) - 8) << s;
                }
        }
    }
}

// Each tutorial step's caption fits its plate in every language.
TEST_F(TextFit, TheTutorialCaptionsFitTheirPlate) {
    Object* line = Find("GamePanel/GuideCaptionPlate/GuideCaptionText");
    Rect plate = RectOf(line->parent());
    for (int step = 0; step < 6; ++step) {
        auto texts = Translations("labGuide" + std::to_string(step));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(kLanguages[i]);
            Rect b = Box(line, texts[i]);
            EXPECT_GE(b.y, plate.y + 4) << texts[i];
            EXPECT_LE(Top(b), Top(plate) - 4) << texts[i];
            EXPECT_LE(b.w, plate.w - 40) << texts[i];
        }
    }
}

// The result screen's title (two lines in several languages), score card and replay control
// keep apart at 9:16, 1:2 and 3:4.
TEST_F(TextFit, TheResultScreensTitleCardAndReplayKeepApartAtEveryShape) {
    const int heights[] = {1280, 1440, 960};
    for (int h : heights) {
        SCOPED_TRACE(h);
        BootAt(720, h);
        Object* title = Find("EndPanel/labGameOver");
        Rect card = RectOf(Find("EndPanel/ScoreCard")), replay = RectOf(Find("EndPanel/PlayAgainBtn"));
        const float top = UIManager::selfInstance->canvas->Size().y;
        EXPECT_GE(card.y - Top(replay), 8);
        auto texts = Translations("labGameOver");
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(kLanguages[i]);
            Rect t = Box(title, texts[i]);
            EXPECT_GE(t.y - Top(card), 4) << texts[i];
            EXPECT_LE(Top(t), top) << texts[i];
        }
    }
}

}  // namespace
