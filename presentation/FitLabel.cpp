#include "presentation/FitLabel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/TextMetrics.h"

namespace {

bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Up to this many digits a number stays on one line.
constexpr std::size_t kLineDigits = 4;

// A number's digits in lines: the last three on a line of their own under the ones before, as
// thousands are grouped (65 / 536, 1048 / 576).
std::string DigitLines(const std::string& digits) {
    std::string out = digits;
    std::size_t head = digits.size();
    std::vector<std::size_t> cuts;
    while (head > kLineDigits) {
        head -= 3;
        cuts.push_back(head);
    }
    for (std::size_t cut : cuts) out.insert(cut, "\n");
    return out;
}

}  // namespace

FitLabel::Fit FitLabel::FitIn(const std::string& text, engine::Vec2 box, float maxSize, bool bold, bool wrap, bool stackDigits) {
    namespace tx = engine::text;
    const bool digits = AllDigits(text);
    // A number is placed by its digits, which stand on the baseline: the line's descent is
    // room it does not take.
    auto fits = [&](const std::string& s, float size) {
        const tx::Extent e = tx::Measure(s, size, bold, wrap ? box.x : 0);
        if (e.width > box.x) return false;
        const int lines = static_cast<int>(std::lround(e.height / (tx::kLineHeight * size)));
        if (digits) return (static_cast<float>(lines) - 1) * tx::kLineHeight * size + tx::kDigitHeight * size <= box.y;
        // One line may fill its box to the glyphs' full height (it is drawn centred on it);
        // more lines must fit.
        return lines <= 1 || e.height <= box.y;
    };
    auto largest = [&](const std::string& s) {
        float size = maxSize;
        for (int i = 0; i < kSteps && !fits(s, size); ++i) size *= kStep;
        return size;
    };
    Fit best{largest(text), text};
    if (stackDigits && digits && text.size() > kLineDigits) {
        // In lines, but never larger than a number of fewer digits on one line: a longer
        // number never looks bigger than a shorter one.
        const std::string lines = DigitLines(text);
        const float stacked = std::min(largest(lines), largest(std::string(kLineDigits, '0')));
        if (stacked > best.size) best = {stacked, lines};
    }
    return best;
}

void FitLabel::Refit() {
    engine::Object* o = object();
    if (auto* tm = o->GetComponent<engine::TextMesh>()) {
        if (box.x <= 0 || box.y <= 0) return;  // no room given yet
        if (known_ && tm->text == fitted_ && box == fittedBox_ && stackDigits == fittedStack_ && tm->characterSize == appliedMesh_) return;
        // A size given since the last fit is the label's own.
        if (!known_ || tm->characterSize != appliedMesh_) authored_ = tm->fontSize * tm->characterSize;
        Fit f = FitIn(tm->text, box, maxSize > 0 ? maxSize : authored_, tm->bold, false, stackDigits);
        tm->characterSize = f.size / static_cast<float>(std::max(1, tm->fontSize));
        appliedMesh_ = tm->characterSize;
        tm->drawn = f.drawn == tm->text ? std::string() : f.drawn;
        tm->drawnFor = tm->drawn.empty() ? std::string() : tm->text;
        fitted_ = tm->text;
        fittedBox_ = box;
        fittedStack_ = stackDigits;
        known_ = true;
    } else if (auto* t = o->GetComponent<engine::Text>()) {
        engine::Vec2 room = box;
        if (room.x <= 0 || room.y <= 0)
            if (auto* rt = o->rectTransform()) room = rt->Size();
        if (known_ && t->text == fitted_ && room == fittedBox_ && stackDigits == fittedStack_ && t->fontSize == appliedText_) return;
        if (!known_ || t->fontSize != appliedText_) authored_ = static_cast<float>(t->fontSize);
        Fit f = FitIn(t->text, room, maxSize > 0 ? maxSize : authored_, t->bold, t->wrap, stackDigits);
        // Canvas texts come in whole sizes: the step's size, rounded down.
        t->fontSize = std::max(1, static_cast<int>(std::floor(f.size + 1e-3f)));
        appliedText_ = t->fontSize;
        t->drawn = f.drawn == t->text ? std::string() : f.drawn;
        t->drawnFor = t->drawn.empty() ? std::string() : t->text;
        fitted_ = t->text;
        fittedBox_ = room;
        fittedStack_ = stackDigits;
        known_ = true;
    }
}

void FitLabel::Update() {
    if (!watch) {
        Component::Update();  // nothing to do every frame
        return;
    }
    Refit();
}

void FitLabel::SetText(engine::Object* label, const std::string& text) {
    if (!label) return;
    if (auto* tm = label->GetComponent<engine::TextMesh>()) {
        if (tm->text != text) tm->text = text;
    } else if (auto* t = label->GetComponent<engine::Text>()) {
        if (t->text != text) t->text = text;
    }
    if (auto* f = label->GetComponent<FitLabel>()) f->Refit();
}
