// The labels that longer translations crowd, laid out in every language of the table with the
// fonts the window app draws with, and checked against the shapes around them (canvas units,
// y up; the canvas is 720 units wide, so its units are the pixels of a 720-wide screen).
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "board/Block.h"
#include "board/GetPosition.h"
#include "engine/Engine.h"
#include "engine/TextLayout.h"
#include "engine/TextMetrics.h"
#include "engine/sdl/Fonts.h"
#include "persistence/GameUser.h"
#include "persistence/Localization.h"
#include "persistence/LocalizationText.h"
#include "presentation/FitLabel.h"
#include "scene/BigNumDialog.h"
#include "scene/GameApp.h"
#include "screens/BigNumPanel.h"
#include "screens/RevivePanel.h"
#include "screens/UIManager.h"
#include "support/BootedApp.h"

namespace {

using engine::Object;
using engine::Rect;

const char* const kLanguages[] = {"en", "fr", "de", "it", "es", "pt", "ja", "ko", "zh-Hans", "zh-Hant", "ru", "id"};

class TextFit : public support::BootedApp {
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
    void SetUp() override {
        BootedApp::SetUp();
        BootAt(720, 1280);
    }
    void BootAt(int width, int height) {
        Boot({.screenWidth = width, .screenHeight = height, .storedUser = support::PastTutorial()});
        canvas_ = ui()->canvas->object();
    }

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
    // Where the text component's object would draw `text`: given the text (so at the size the
    // label takes for it), laid out in its rect, placed by its alignment.
    static Rect Box(Object* o, const std::string& text) {
        FitLabel::SetText(o, text);
        auto* t = o->GetComponent<engine::Text>();
        Rect r = RectOf(o);
        int w = 0, h = 0;
        fonts_->Measure(text, Px(o), t->bold, t->wrap ? static_cast<int>(r.w) : 0, w, h);
        int a = static_cast<int>(t->alignment);
        int ha = a % 3, va = a / 3;  // upper, middle, lower rows of TextAnchor
        float x = ha == 0 ? r.x : ha == 2 ? r.x + r.w - w : r.x + (r.w - w) / 2;
        float y = va == 0 ? r.y + r.h - h : va == 2 ? r.y : r.y + (r.h - h) / 2;
        return {x, y, static_cast<float>(w), static_cast<float>(h)};
    }
    // A text is drawn at its font size times its scale (a label on a scaled tile).
    static int Px(const Object* o) {
        return static_cast<int>(std::lround(o->GetComponent<engine::Text>()->fontSize * std::fabs(o->rectTransform()->WorldScale().y)));
    }
    static float Top(const Rect& r) { return r.y + r.h; }
    static float Right(const Rect& r) { return r.x + r.w; }

    static std::unique_ptr<engine::sdl::FontSet> fonts_;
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
            // The two restart dialogs leave a clear line's gap (their card had been cramped).
            EXPECT_GE(t.y - Top(a), *d.close ? 14 : 6) << titles[i] << " / " << asks[i];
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
            EXPECT_GE(boxes[i + 1].x - Right(boxes[i]), 10) << captions[i]->name() << " / " << captions[i + 1]->name();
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
                    // Clear of the row's round end ("Desactivado").
                    EXPECT_LE(Right(st), Right(button) - 32) << s;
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

// Titles and pill captions that stay on one line in every language, at a smaller size where a
// translation runs long: the result screen's title (two lines would reach over the top of the
// screen) and the menu's daily reward pill ("Bonus du jour"; only the Italian needs two lines).
TEST_F(TextFit, OneLineTitlesAndPillsStayOnOneLine) {
    struct Case {
        const char* path;
        const char* twoLinesIn;  // a language whose words cannot stand on one line, or ""
    };
    for (Case c : {Case{"EndPanel/labGameOver", ""}, Case{"MenuPanel/DailyBtn/labDaily", "it"}}) {
        Object* label = Find(c.path);
        auto texts = Translations(label->name());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(kLanguages[i]);
            Rect b = Box(label, texts[i]);
            int lineW = 0, lineH = 0;
            fonts_->Measure("M", Px(label), label->GetComponent<engine::Text>()->bold, 0, lineW, lineH);
            if (std::string(kLanguages[i]) == c.twoLinesIn) continue;
            EXPECT_LE(b.h, lineH) << c.path << ": \"" << texts[i] << "\" takes more than a line";
            EXPECT_LE(b.w, RectOf(label).w + 1) << texts[i];
        }
    }
}

// ---------------------------------------------------------------- every caption, every shape

struct Aspect {
    const char* name;
    int width, height;
};
void PrintTo(const Aspect& a, std::ostream* os) { *os << a.name << " (" << a.width << "x" << a.height << ")"; }

const Aspect kAspects[] = {{"9_16", 720, 1280}, {"9_19_5", 720, 1560}, {"3_4", 720, 960}};

class EveryCaption : public TextFit, public ::testing::WithParamInterface<Aspect> {
protected:
    void SetUp() override {
        BootedApp::SetUp();
        BootAt(GetParam().width, GetParam().height);
    }

    struct Shown {
        Object* object;
        std::vector<std::string> texts;  // one per language
    };
    // The texts of a panel (a child of the canvas) that show together: every text whose objects
    // up to the panel are active. A caption (named after its key) in every language, with the
    // other keys the game puts into the same label; a number as it stands.
    // With `hidden`, also the texts that show later (a prompt, a tip, a thank-you).
    std::vector<Shown> TextsOf(Object* panel, bool hidden = false) const {
        std::vector<Shown> out;
        Collect(panel, panel, hidden, out);
        return out;
    }
    static void Collect(Object* o, Object* panel, bool hidden, std::vector<Shown>& out) {
        if (o != panel && !o->activeSelf() && !hidden) return;
        if (o->GetComponent<engine::Text>()) {
            Shown s{o, {}};
            const auto& data = Localization::getInstance()->langData;
            std::string key = o->name();
            if (auto* lt = o->GetComponent<LocalizationText>()) key = lt->key;
            if (data.count(key)) {
                s.texts = Translations(key);
                // The use control of the hammer tells the time left while the hammer recharges.
                if (o->name() == "labHammerUse") {
                    auto wait = Translations("labHammerWait");
                    for (std::size_t i = 0; i < wait.size(); ++i) {
                        std::size_t at = wait[i].find("{0}");
                        if (at != std::string::npos) wait[i].replace(at, 3, "1:59");
                        if (i < s.texts.size() && wait[i].size() > s.texts[i].size()) s.texts[i] = wait[i];
                    }
                }
            } else {
                s.texts.assign(std::size(kLanguages), o->GetComponent<engine::Text>()->text);
            }
            out.push_back(std::move(s));
        }
        for (auto& c : o->children()) Collect(c.get(), panel, hidden, out);
    }
    static std::string Path(Object* o, Object* panel) {
        std::string p = o->name();
        for (Object* up = o->parent(); up && up != panel->parent(); up = up->parent()) p = up->name() + "/" + p;
        return p;
    }
    // Whether the text's last two characters are both of the scripts that break between any
    // two characters (kana, CJK ideographs, and the full-width forms).
    static bool EndsInCjk(const std::string& s) {
        std::vector<char32_t> cps;
        for (std::size_t i = 0; i < s.size();) cps.push_back(engine::NextCodepoint(s, i));
        return cps.size() >= 2 && cps[cps.size() - 2] >= 0x3000 && cps.back() >= 0x3000;
    }
    // The text without its last character.
    static std::string DropLast(const std::string& s) {
        std::size_t i = s.size();
        while (i > 0 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80) --i;
        return s.substr(0, i > 0 ? i - 1 : 0);
    }
};

// Every caption of every panel, in every language: a one-line label stays within its width, a
// wrapping one within its height, and no line holds a lone last character (a wrap that pushes
// the last character of "毎日のお知らせ" onto a line of its own).
TEST_P(EveryCaption, FitsItsLabel) {
    int checked = 0;
    for (auto& panel : canvas_->children())
        for (const Shown& s : TextsOf(panel.get(), true)) {
            auto* t = s.object->GetComponent<engine::Text>();
            const Rect r = RectOf(s.object);
            for (std::size_t i = 0; i < s.texts.size(); ++i) {
                const std::string& text = s.texts[i];
                if (text.empty()) continue;
                ++checked;
                FitLabel::SetText(s.object, text);  // the label sizes itself for its text
                int w = 0, h = 0;
                fonts_->Measure(text, Px(s.object), t->bold, t->wrap ? static_cast<int>(r.w) : 0, w, h);
                const std::string where = Path(s.object, panel.get()) + " in " + kLanguages[i] + ": \"" + text + "\"";
                int lineW = 0, lineH = 0;
                fonts_->Measure("M", Px(s.object), t->bold, 0, lineW, lineH);
                EXPECT_LE(w, r.w + 1) << where << " is " << w << " wide in a label of " << r.w;
                // One line may fill its label to the glyphs' full height; more lines must fit.
                if (h > lineH) {
                    EXPECT_LE(h, r.h + 2) << where << " takes " << h << " in a label of " << r.h;
                }
                if (t->wrap && text.find('\n') == std::string::npos && EndsInCjk(text)) {
                    int w2 = 0, h2 = 0;
                    fonts_->Measure(DropLast(text), Px(s.object), t->bold, static_cast<int>(r.w), w2, h2);
                    EXPECT_EQ(h, h2) << where << " leaves its last character alone on a line";
                }
            }
        }
    EXPECT_GT(checked, 1000);
}

// The texts a panel shows together keep apart in every language, and on the screen.
TEST_P(EveryCaption, KeepsClearOfTheOtherTextsOfItsPanel) {
    const engine::Vec2 screen = UIManager::selfInstance->canvas->Size();
    for (auto& panel : canvas_->children()) {
        std::vector<Shown> shown = TextsOf(panel.get());
        for (std::size_t lang = 0; lang < std::size(kLanguages); ++lang) {
            std::vector<Rect> boxes;
            for (const Shown& s : shown) boxes.push_back(Box(s.object, s.texts[lang]));
            for (std::size_t a = 0; a < shown.size(); ++a) {
                if (shown[a].texts[lang].empty()) continue;
                const std::string what = Path(shown[a].object, panel.get()) + " in " + kLanguages[lang];
                EXPECT_GE(boxes[a].x, -1) << what << " runs off the screen's left";
                EXPECT_LE(Right(boxes[a]), screen.x + 1) << what << " runs off the screen's right";
                for (std::size_t b = a + 1; b < shown.size(); ++b) {
                    if (shown[b].texts[lang].empty()) continue;
                    const Rect &p = boxes[a], &q = boxes[b];
                    const float dx = std::min(Right(p), Right(q)) - std::max(p.x, q.x);
                    // Lines carry their font's leading above and below the glyphs, which
                    // may touch the next text's.
                    const float leading = 0.2f * std::min(shown[a].object->GetComponent<engine::Text>()->fontSize,
                                                          shown[b].object->GetComponent<engine::Text>()->fontSize);
                    const float dy = std::min(Top(p), Top(q)) - std::max(p.y, q.y);
                    EXPECT_FALSE(dx > 1 && dy > leading) << what << " runs into " << Path(shown[b].object, panel.get());
                }
            }
        }
    }
}

// The preview's caption on the board grows to the left in longer languages; it stays on the
// screen at every shape.
TEST_P(EveryCaption, ThePreviewCaptionStaysOnTheScreen) {
    std::function<Object*(Object*)> find = [&](Object* o) -> Object* {
        if (o->name() == "labNext" && o->GetComponent<engine::TextMesh>()) return o;
        for (auto& c : o->children())
            if (Object* f = find(c.get())) return f;
        return nullptr;
    };
    Object* caption = nullptr;
    for (auto& r : app->world().roots())
        if (!caption) caption = find(r.get());
    ASSERT_NE(caption, nullptr);
    auto* tm = caption->GetComponent<engine::TextMesh>();
    engine::Camera* cam = app->world().mainCamera();
    const float px = tm->fontSize * tm->characterSize * std::fabs(caption->lossyScale().y) * cam->PixelsPerUnit();
    const float right = cam->WorldToScreenPoint(caption->position()).x;
    for (std::size_t i = 0; i < std::size(kLanguages); ++i) {
        const std::string text = Translations("labNext")[i];
        int w = 0, h = 0;
        fonts_->Measure(text, static_cast<int>(std::lround(px)), tm->bold, 0, w, h);
        EXPECT_GE(right - w, 8) << kLanguages[i] << ": \"" << text << "\" runs off the screen's left";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryCaption, ::testing::ValuesIn(kAspects),
                         [](const ::testing::TestParamInfo<Aspect>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// Every number from 2 to 2^30 stays inside its tile on the board (in the preview, which is the
// same tile) and on the milestone dialog's two tiles, at a size that never grows with the
// number and never falls below two fifths of a single digit's.
TEST_F(TextFit, EveryNumberFitsItsTile) {
    Object* preview = GetPosition::MyselfInstance->nextBlock1.Get();
    ASSERT_NE(preview, nullptr);
    Object* label = preview->GetChild(0);
    engine::Camera* cam = app->world().mainCamera();
    const float tile = 1.2f * cam->PixelsPerUnit();
    auto* big = UIManager::selfInstance->bigNumPanel.Get();
    Object* dialogTiles[] = {big->BlockText->object(),
                             big->nativeBg->object()->GetComponent<scene::MilestoneGoal>()->nextText->object()};
    float before = 1e9f, first = 0;
    for (int k = 1; k <= 30; ++k) {
        const std::string n = std::to_string(std::int64_t{1} << k);
        SCOPED_TRACE(n);
        Block::SetLabel(preview, n);
        auto* tm = label->GetComponent<engine::TextMesh>();
        const float px = tm->fontSize * tm->characterSize * std::fabs(label->lossyScale().y) * cam->PixelsPerUnit();
        int w = 0, h = 0;
        fonts_->Measure(tm->Drawn(), static_cast<int>(std::lround(px)), tm->bold, 0, w, h);
        EXPECT_LE(w, 0.9f * tile) << tm->Drawn();
        EXPECT_LE(h, 0.95f * tile) << tm->Drawn();
        EXPECT_LE(px, before + 0.01f);
        if (k == 1) first = px;
        EXPECT_GE(px, 0.4f * first);
        before = px;
        for (Object* t : dialogTiles) {
            FitLabel::SetText(t, n);
            auto* text = t->GetComponent<engine::Text>();
            Rect picture = RectOf(t->parent());
            fonts_->Measure(text->Drawn(), Px(t), text->bold, 0, w, h);
            EXPECT_LE(w, 0.9f * picture.w) << t->name() << ": " << text->Drawn();
            EXPECT_LE(h, 0.95f * picture.h) << t->name() << ": " << text->Drawn();
        }
    }
}

// The in-game best score keeps clear of its caption and of the pill's round end with up to
// seven digits, as do the scores of the menu, the result screen and the milestone dialog.
TEST_F(TextFit, ScoresOfSevenDigitsFitTheirPlaces) {
    const float pillCap = 19;  // the round end of the 38-unit pill
    Object* pill = Find("GamePanel/TopGO/BestPill");
    Object* caption = Find("GamePanel/TopGO/BestPill/labBest");
    const auto captions = Translations("labBest");
    for (const char* best : {"9", "99999", "999999", "9999999"}) {
        SCOPED_TRACE(best);
        Object* number = Find("GamePanel/TopGO/BestPill/BestRecordText");
        FitLabel::SetText(number, best);
        Rect n = Box(number, best), p = RectOf(pill);
        EXPECT_LE(Right(n), Right(p) - pillCap + 8);
        for (std::size_t i = 0; i < captions.size(); ++i) EXPECT_GE(n.x - Right(Box(caption, captions[i])), 6) << kLanguages[i];
        for (const char* path : {"GamePanel/TopGO/ScoreText", "MenuPanel/BestBox/BestText", "EndPanel/ScoreCard/MyScroeText",
                                 "EndPanel/ScoreCard/bestText"}) {
            Object* o = Find(path);
            if (!o) continue;
            FitLabel::SetText(o, best);
            EXPECT_LE(Box(o, best).w, RectOf(o).w) << path;
        }
    }
}

}  // namespace
