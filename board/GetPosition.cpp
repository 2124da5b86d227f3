/*
 * Keeps the board's shared tables and draws the numbers of coming blocks. Start fills the cell
 * centres and the picture map before it makes the first draw, which takes its pictures from that
 * map. Each draw of a preview first raises the largest number from the resting blocks, because
 * that number decides how far up the ladder the draw may reach. The tables are class-wide, while
 * the preview flags and the hammer countdown belong to the instance.
 */
#include "board/GetPosition.h"

#include <algorithm>
#include <string>

#include "board/Block.h"
#include "board/BoardLinks.h"
#include "engine/ClassWide.h"
#include "persistence/GameUser.h"

QORB_CLASSWIDE(GetPosition::AllTrans);
QORB_CLASSWIDE(GetPosition::AllGO);
const std::array<std::int32_t, 9> GetPosition::NumArr = {2, 4, 8, 16, 32, 64, 128, 256, 512};
// Made under the seed override the run has set, at the start and at every fresh start.
QORB_CLASSWIDE(GetPosition::r);
QORB_CLASSWIDE(GetPosition::Index, -1);
QORB_CLASSWIDE(GetPosition::MyselfInstance, nullptr);

void GetPosition::OnCloned(const engine::CloneMap& m) {
    TransPar = m.Remap(TransPar);
    nextBlock1 = m.Remap(nextBlock1);
    nextBlock2 = m.Remap(nextBlock2);
}

void GetPosition::Start() {
    NgsTim = boardlinks::Ads().ngsTim;
    if (!MyselfInstance) MyselfInstance = this;
    if (engine::Object* par = TransPar.Get()) {
        std::size_t n = std::min<std::size_t>(par->ChildCount(), kRows * kLanes);
        // Marker i belongs to row i / 6 and lane i % 6, so marker 13 gives row 2, lane 1. Markers
        // past the 48th are ignored.
        for (std::size_t i = 0; i < n; ++i) {
            engine::Vec3 p = par->GetChild(i)->localPosition();
            AllTrans[i / kLanes][i % kLanes] = {p.x, p.y};
        }
    }
    // Entry 29 is the last one taken: its key 2^30 still fits a signed 32-bit integer, the next
    // power would not.
    for (std::size_t i = 0; i < numSprite.size() && i < 30; ++i)
        NumSprite[std::int32_t{1} << (i + 1)] = numSprite[i];
    RandonNextNum();
}

void GetPosition::OnDestroy() {
    if (MyselfInstance == this) MyselfInstance = nullptr;
}

void GetPosition::Update() {
    if (!IsAdsTime) return;
    if (AdsTimeCount >= 1.0f) {
        AdsTimeCount = 0;
        --NgsTim;
        boardlinks::ShowHammerCountdown(NgsTim);
    } else {
        AdsTimeCount += engine::Time::smoothDeltaTime();
    }
    if (NgsTim <= 0) {
        IsAdsTime = false;
        NgsTim = boardlinks::Ads().ngsTim;
    }
}

std::int32_t GetPosition::GameMaxNum() {
    return std::clamp<std::int32_t>(boardlinks::Ads().gameMaxNum, 1, static_cast<std::int32_t>(NumArr.size()));
}

engine::Sprite GetPosition::SpriteFor(std::int32_t n) const {
    if (n >= 8192) return numSprite.empty() ? nullptr : numSprite.back();
    auto it = NumSprite.find(n);
    return it == NumSprite.end() ? nullptr : it->second;
}

void GetPosition::ShowNextPreview() {
    if (IsnextBlock1) {
        if (auto* s = nextBlock1.Get()) s->SetActive(true);
        IsnextBlock1 = false;
    }
    if (IsnextBlock2) {
        if (auto* s = nextBlock2.Get()) s->SetActive(true);
        IsnextBlock2 = false;
    }
}

void GetPosition::RandonNextNum() {
    GameUser* user = GameUser::Instance();
    for (int row = 0; row < kRows; ++row)
        for (int lane = 0; lane < kLanes; ++lane) {
            engine::Object* go = AllGO[row][lane].Get();
            if (!go) continue;
            // A label that does not parse counts as 0 and so cannot raise the largest number.
            BlockNum = Block::ParseNum(Block::LabelOf(go)).value_or(0);
            if (BlockNum > user->curMaxNum) {
                user->curMaxNum = BlockNum;
                IsChangeMaxNum = true;
            }
        }

    engine::Object* slot1 = nextBlock1.Get();
    engine::Object* slot2 = nextBlock2.Get();
    if (r.Next(0, 100) < 90) {
        if (r.Next(1, 3) == 1) {
            RandomNum(slot1);
            if (slot1) slot1->SetActive(true);
            if (slot2) slot2->SetActive(false);
            IsnextBlock1 = true;
            IsnextBlock2 = false;
        } else {
            RandomNum(slot2);
            if (slot1) slot1->SetActive(false);
            if (slot2) slot2->SetActive(true);
            IsnextBlock1 = false;
            IsnextBlock2 = true;
        }
    } else {
        // The two numbers of a pair must differ, so slot 2 is redrawn until its label is another
        // one. These redraws go through RandomNum and can move Count too.
        RandomNum(slot1);
        RandomNum(slot2);
        while (slot1 && slot2 && Block::LabelOf(slot2) == Block::LabelOf(slot1)) RandomNum(slot2);
        if (slot1) slot1->SetActive(true);
        if (slot2) slot2->SetActive(true);
        IsnextBlock1 = true;
        IsnextBlock2 = true;
    }
}

void GetPosition::RandomNum(engine::Object* nextBlock) {
    std::int64_t m = GameUser::Instance()->curMaxNum;
    std::int32_t i;
    if (m < 256) {
        i = r.Next(0, 5);
    } else if (m < 512) {
        i = r.Next(0, 6);
    } else if (m < 1024) {
        i = r.Next(0, 7);
    } else {
        // From 1024 on, only every second high draw (index 6 or more) is kept. With Count 0, a
        // draw of 7 raises it to 1 and is replaced by a low draw; a later 8 raises it to 2, is
        // kept, and sets Count back to 0. A low draw is also replaced, by another low one.
        i = r.Next(0, GameMaxNum());
        if (i >= 6) ++Count;
        if (Count > 1)
            Count = 0;
        else
            i = r.Next(0, 6);
    }
    Index = i;
    std::int32_t n = NumArr[static_cast<std::size_t>(i)];
    if (!nextBlock) return;
    if (auto it = NumSprite.find(n); it != NumSprite.end())
        if (auto* sr = nextBlock->GetComponent<engine::SpriteRenderer>()) sr->sprite = it->second;
    Block::SetLabel(nextBlock, std::to_string(n));
}
