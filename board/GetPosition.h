#pragma once
// The board model: 8 rows by 6 lanes, the centre of every cell, the block resting in every
// cell, the ladder of numbers new blocks carry with the picture of each number, the preview of
// the next block or pair and the rule that draws it, the largest number reached, and the
// countdown that follows a use of the hammer.
//
// Rows are the "X index" (0 at the top, the overflow row, to 7 at the bottom) and lanes the
// "Y index" (0 at the left to 5). Cell centres lie 1.3 apart in the board frame (the local frame
// of the block parent): lane l at x = -3.25 + 1.3 l, row r at y = 4.55 - 1.3 r.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/Engine.h"

class GetPosition : public engine::ComponentOf<GetPosition> {
public:
    static constexpr int kRows = 8;
    static constexpr int kLanes = 6;

    // Class-wide; they live as long as the process.
    // Indexed [row][lane].
    static std::array<std::array<engine::Vec2, kLanes>, kRows> AllTrans;              // cell centres, board frame
    static std::array<std::array<engine::Ref<engine::Object>, kLanes>, kRows> AllGO;  // the block resting in each cell
    static const std::array<std::int32_t, 9> NumArr;         // 2 .. 512
    static engine::Rng r;                                    // every draw of the board
    static std::int32_t Index;                               // ladder index drawn last
    static GetPosition* MyselfInstance;                      // the instance that initialised first

    // Scene references.
    engine::Ref<engine::Object> TransPar;     // parent of the 48 cell markers, row by row
    std::vector<engine::Sprite> numSprite;    // entry i: the picture of 2^(i+1); last: 8192 and up
    std::map<std::int32_t, engine::Sprite> NumSprite;  // built at start: 2^(i+1) -> numSprite[i]
    engine::Ref<engine::Object> nextBlock1;   // preview slot 1 (feeds lane 2)
    engine::Ref<engine::Object> nextBlock2;   // preview slot 2 (feeds lane 3)

    bool IsnextBlock1 = false;   // the latest draw filled slot 1
    bool IsnextBlock2 = false;   // the latest draw filled slot 2
    bool IsChangeMaxNum = false; // the largest number grew; the in-game panel clears it
    std::int32_t BlockNum = 0;   // number of the occupied cell scanned last
    std::int32_t Count = 0;      // high draws of index 6 or more so far
    float AdsTimeCount = 0;      // time toward the next tick of the hammer cooldown
    bool IsAdsTime = false;      // the hammer cooldown runs
    std::int32_t NgsTim = 120;   // seconds left of the hammer cooldown

    // Raises the largest number from the board, then draws the next preview.
    void RandonNextNum();
    // Draws one number into a preview slot (its picture and label).
    void RandomNum(engine::Object* nextBlock);

    // Shows again each preview slot the latest draw filled, and clears its flag: the preview
    // comes back when a spawned block arrives.
    void ShowNextPreview();

    // The picture a block with this number shows: the last entry for 8192 and above, else the
    // map entry; null when there is none (the block then keeps its picture).
    engine::Sprite SpriteFor(std::int32_t n) const;

    // The highest ladder index the high draw may pick from, from the online parameters, kept
    // within the ladder.
    static std::int32_t GameMaxNum();

    GetPosition() = default;
    GetPosition(const GetPosition&) = default;
    void OnCloned(const engine::CloneMap& m) override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
