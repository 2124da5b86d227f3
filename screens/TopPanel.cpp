/*
 * Keeps two numbers, the one shown and the one aimed at, and closes the gap between them a little
 * each frame. OnEnable starts both at the balance less the stars still flying and registers the
 * icon as their target; arriving stars then raise the aim through AddStars. OnDisable undoes the
 * registration.
 */
#include "screens/TopPanel.h"

#include <cstdlib>
#include <limits>

#include "persistence/GameUser.h"
#include "screens/DailyPanel.h"
#include "screens/FlyStar.h"

TopPanel::TopPanel(const TopPanel& o) : BasePanel(o), topStar(o.topStar), labStaR(o.labStaR) {}

void TopPanel::OnCloned(const engine::CloneMap& m) {
    BasePanel::OnCloned(m);
    topStar = m.Remap(topStar);
    labStaR = m.Remap(labStaR);
}

void TopPanel::Start() {
    BasePanel::Start();
    if (auto* icon = topStar.Get()) icon->object()->SetSiblingIndex(1);
    // The counter starts with the game's scene, after the record is loaded: the day the game is
    // started on counts toward the daily reward (once per calendar day).
    DailyPanel::CountPlayDay();
}

void TopPanel::OnEnable() {
    BasePanel::OnEnable();
    // Stars still on their way are not shown yet: they add themselves when they arrive.
    long long shown = static_cast<long long>(GameUser::Instance()->keepStars) - FlyStar::PendingStars();
    nowStar = targetStar = static_cast<int>(std::max<long long>(shown, std::numeric_limits<int>::min()));
    if (auto* icon = topStar.Get()) {
        FlyStar::flyTarget = engine::Ref<engine::RectTransform>(icon);
        FlyStar::flyParent = engine::Ref<engine::Object>(icon->object()->parent());
    }
    FlyStar::onStarArrive.Add(this, &TopPanel::AddStars);
    Show();
}

void TopPanel::OnDisable() {
    BasePanel::OnDisable();
    FlyStar::onStarArrive.Remove(this, &TopPanel::AddStars);
    // Reset only while the target is still this icon, so a counter enabled in the meantime keeps
    // its own.
    if (FlyStar::flyTarget == topStar.Get()) FlyStar::flyTarget.Reset();
}

void TopPanel::UpdateStars() { targetStar = GameUser::Instance()->keepStars; }

void TopPanel::AddStars(int addStars) {
    long long t = static_cast<long long>(targetStar) + addStars;
    t = std::clamp<long long>(t, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    targetStar = static_cast<int>(t);
}

void TopPanel::Update() {
    if (nowStar == targetStar) return;
    double diff = static_cast<double>(targetStar) - static_cast<double>(nowStar);
    // A tenth of the gap per frame: from 0 to 100 the first steps are 10 and 9. A gap under 20
    // gives a step of 1 or 0 and is closed at once, since a step of 0 would stall the counter.
    long long step = static_cast<long long>(diff * 0.1);  // truncated toward zero
    if (std::llabs(step) > 1)
        nowStar = static_cast<int>(nowStar + step);
    else
        nowStar = targetStar;
    Show();
}

std::string TopPanel::FormatN0(long long v) {
    bool neg = v < 0;
    unsigned long long u = neg ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::string digits = std::to_string(u), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: in 1234567 that is before
        // the 2 (6 left) and before the 5 (3 left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return neg ? "-" + out : out;
}

void TopPanel::Show() {
    if (auto* t = labStaR.Get()) t->text = FormatN0(nowStar);
}
