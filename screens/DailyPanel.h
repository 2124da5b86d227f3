#pragma once
// The daily reward list: a cycle of five days with their star rewards in a recycling list. The
// days up to the current one are marked; the claim control adds the current day's reward to
// the player's stars, saves the record, sends a burst of flying stars to the star counter and
// returns to the previous panel.
//
// The current day follows the record's day counter `keepPlayTims`, which counts the calendar
// days on which the game was started (CountPlayDay, with `dateStr` the last day counted).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "screens/BasePanel.h"

class ListView;
class GameUser;

class DailyPanel : public BasePanel {
public:
    engine::Ref<ListView> listView;
    // Element 0 for the current and past days, 1 and 2 alternating for the coming days.
    std::vector<engine::Color> itemTitleColors;
    std::vector<engine::Sprite> itemBkgs;  // indexed like the colours
    static constexpr int maxIndex = 5;     // days in the cycle
    static constexpr std::array<int, maxIndex> rewardStars = {100, 150, 200, 250, 500};
    int rewardDay = -1;  // index of the current day in the cycle

    // The list's callback: fills one item for day `index`.
    void OnItemShow(engine::Object* item, int index);
    // The claim control.
    void OnClaim();
    // The close control and the back key: back to the panel the list was opened from, nothing
    // claimed.
    void OnClose();
    // Shows the list over `from` (the menu's control): `from` goes busy and becomes the panel the
    // list returns to, as the menu does for its other screens. Returns at once while `from` is
    // busy or the list is already shown.
    void OpenFrom(BasePanel* from);
    void OnBackPanel() override;

    // The current day for a day counter: (counter − 1) remainder 5, −1 for a counter of 0.
    static int RewardDayFor(int keepPlayTims);

    // Counts today as a day the game was started, once per calendar day: when the record's
    // `dateStr` is not today, `keepPlayTims` goes up by one, `dateStr` becomes today and the
    // record is saved. True when it counted. A counter below 0 (a damaged record) starts again
    // from 0.
    static bool CountPlayDay();
    // Puts right a day counter that counts no day (0 or below) next to a stored date, as a
    // damaged or hand-edited record can have: that date was never counted, so it is dropped and
    // the counter starts from 0; the day the game starts on then counts as day 1. Without this a
    // counter of 0 with today's date would give no day to claim until tomorrow. Run when the
    // record has been read, before anything counts the day or shows the list.
    static void RepairDayCounter();
    // Today's local date, "yyyy-MM-dd"; replaceable so tests can move the calendar.
    static std::function<std::string()> today;
    static std::string LocalDate();

    DailyPanel() = default;
    DailyPanel(const DailyPanel& o);
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<DailyPanel>(*this); }
    void OnCloned(const engine::CloneMap& m) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
