// The game driver: the block pool, the restore of a saved board, new games, storing the game,
// giving play back after a pause, the update buses; and the hammer's removal, its cooldown
// and the board wipe after the tutorial.
#include <functional>

#include "BoardFixture.h"
#include "engine/Prefs.h"
#include "presentation/TextWidget.h"
#include "support/Boards.h"

namespace boardtest {
namespace {

using support::Cell;

// A restart of the application with the record as it stands.
class RestartTest : public BoardTest {
protected:
    // The record is copied by value before the reset and put back after it, so the rebuilt scene
    // starts from whatever the test wrote into user(). Object pointers taken before this call
    // belong to the old world and must not be used afterwards.
    void Restart() {
        world.reset();
        GameUser keep = user();
        engine::classwide::ResetAll();
        GameUser::SetInstance(keep);
        world = std::make_unique<engine::World>();
        parts = scene::BuildBoard(*world);
        // The two texts are hooked to the driver before the first step, because the scene starts
        // in that step and the restored scores are written then.
        score = world->CreateObject("score")->AddComponent<engine::Text>();
        best = world->CreateObject("best")->AddComponent<engine::Text>();
        parts.driver->MyScorceText = score;
        parts.driver->bestScorce = best;
        world->StepFixed();
    }
    engine::Text* score = nullptr;
    engine::Text* best = nullptr;
};

// ---------------------------------------------------------------- pool

TEST_F(BoardTest, ThePoolHandsOutTheBlockPooledFirstWithAFreshComponent) {
    Object* a = Place(7, 0, "4");
    Object* b = Place(7, 1, "8");
    Block::Of(a)->curYIndex = 5;  // so that a fresh component shows
    // The cells are emptied by hand, since Place registered both blocks there and the board should
    // not go on pointing at pooled objects.
    GetPosition::AllGO[7][0].Reset();
    GetPosition::AllGO[7][1].Reset();
    for (Object* go : {a, b}) {
        parts.driver->AddGoToPool(go);
        go->SetActive(false);
    }
    EXPECT_EQ(a->parent(), parts.pool);
    // The new parent can be checked at once, but the missing block component is checked after a
    // frame has passed.
    Step();
    EXPECT_EQ(Block::Of(a), nullptr);  // pooled objects carry no block component
    Object* got = parts.driver->GetGoFromPool();
    EXPECT_EQ(got, a);
    EXPECT_EQ(got->parent(), parts.blocks);
    EXPECT_TRUE(got->ActiveInHierarchy());
    Block* fresh = Block::Of(got);
    ASSERT_NE(fresh, nullptr);
    // A new component starts in lane 3. Had the old one been kept, the 5 written above would still
    // be here.
    EXPECT_EQ(fresh->curYIndex, 3);
    EXPECT_FALSE(fresh->IsTouch);
    EXPECT_TRUE(GameMain::IsPooled(b));
    EXPECT_FALSE(GameMain::IsPooled(a));
    // With the pool empty a new block is made from the template.
    parts.driver->GetGoFromPool();
    // The pool held a and b. The first call took a and the second took b, so this third one finds
    // it empty and gets a new object with the template's label, "2".
    Object* made = parts.driver->GetGoFromPool();
    EXPECT_NE(made, a);
    EXPECT_NE(made, b);
    EXPECT_EQ(Block::LabelOf(made), "2");
}

// ---------------------------------------------------------------- restore

TEST_F(RestartTest, ARestoredBoardComesBackSettledAndASecondEntryForACellIsLeftOut) {
    user().MyScorce = 120;
    user().bestRecord = 300;
    user().LocalAllGOInfo = {Cell(7, 0, "4"), Cell(7, 1, "8"), Cell(7, 1, "16")};
    Restart();
    Step();
    EXPECT_EQ(ChildCount(), 3u);
    EXPECT_EQ(LabelAt(7, 1), "8");
    EXPECT_EQ(score->text, "120");
    EXPECT_EQ(best->text, "300");
    for (auto& c : parts.blocks->children()) {
        Block* b = Block::Of(c.get());
        // A restored block must carry all four flags of a block at rest. Without IsTouch, for one,
        // FallingBlocks would count it as still falling.
        EXPECT_TRUE(b->IsTouch && b->IsAddded && b->IsAllComplete && b->IsChangeDropSpeed);
    }
    // Their pictures follow their labels.
    EXPECT_EQ(Block::Cell(7, 1)->GetComponent<engine::SpriteRenderer>()->sprite, parts.board->numSprite[2]);
}

TEST_F(RestartTest, ASavedCellOffTheBoardOrWithoutANumberIsSkipped) {
    // Rows run from 0 to 7 and lanes from 0 to 5, so row 9 and lane -1 are off the board. The
    // other five rejects are labels: a letter in front, a minus sign, a leading zero, a number too
    // large for 32 bits, and nothing at all. That makes seven skipped and two kept.
    user().LocalAllGOInfo = {Cell(7, 0, "4"), Cell(9, 2, "2"),  Cell(6, -1, "2"),        Cell(6, 0, "x4"),
                             Cell(6, 1, "-8"), Cell(6, 2, "08"), Cell(6, 3, "99999999999"), Cell(6, 4, ""),
                             Cell(7, 5, "32")};
    // The log is emptied first so that the count below sees the lines of this restart alone.
    engine::Debug::Clear();
    Restart();
    EXPECT_EQ(ChildCount(), 2u);
    EXPECT_EQ(LabelAt(7, 0), "4");
    EXPECT_EQ(LabelAt(7, 5), "32");
    int skipped = 0;
    // rfind with position 0 matches only at the start of the line, so this is a prefix test, and
    // each match adds 1.
    for (const auto& line : engine::Debug::Lines()) skipped += line.rfind("saved board: skipped", 0) == 0;
    EXPECT_EQ(skipped, 7);
}

TEST_F(RestartTest, AStartAfterALostGameBeginsANewOne) {
    // The lost game leaves a score, a largest number, a raised speed and a board behind. The
    // restart must drop them all instead of restoring the 4.
    user().IsGameEnd = true;
    user().MyScorce = 900;
    user().curMaxNum = 256;
    user().DropSpeedRate = 1.3f;
    user().LocalAllGOInfo = {Cell(7, 0, "4")};
    Restart();
    Step();
    EXPECT_EQ(ChildCount(), 0u);
    EXPECT_EQ(score->text, "0");
    EXPECT_EQ(user().curMaxNum, 0);
    EXPECT_FLOAT_EQ(user().DropSpeedRate, 1.0f);
    EXPECT_FALSE(user().IsGameEnd);
    EXPECT_EQ(user().LocalAllGOInfo.size(), 1u);  // replaced by the next store, not here
}

TEST_F(RestartTest, PlayResumedOnARestoredBoardGetsItsNextBlockFromThePreview) {
    user().LocalAllGOInfo = {Cell(7, 0, "4"), Cell(7, 1, "8")};
    Restart();
    // The preview is set after the restart, since the scene's first step draws a preview of its
    // own and would replace this one.
    SetPreview(16, 0);
    Step();
    EXPECT_TRUE(FallingBlocks().empty());
    // Play has not been started, so the restored board only reports that it needs a block. The
    // spawn comes with StartPlay.
    EXPECT_TRUE(parts.resolver->NeedsBlock());
    StartPlay();
    auto falling = FallingBlocks();
    ASSERT_EQ(falling.size(), 1u);
    EXPECT_EQ(Block::LabelOf(falling[0]), "16");
    // Resuming again while it falls spawns nothing more.
    Step(30);
    parts.resolver->ResumeBoard();
    EXPECT_EQ(FallingBlocks().size(), 1u);
}

TEST_F(BoardTest, AResumeWhileTheBoardIsStillResolvingWaitsForTheResolver) {
    Place(7, 0, "4");
    Place(7, 1, "4");
    Play();
    SetPreview(2, 0);
    Block::GetMain();  // the merge animation runs
    EXPECT_FALSE(parts.resolver->NeedsBlock());
    parts.resolver->ResumeBoard();
    EXPECT_TRUE(FallingBlocks().empty());
    StepUntil([&] { return !FallingBlocks().empty(); });
    // A full second more, so that a second spawn caused by the early resume would have time to
    // show up.
    Step(60);
    EXPECT_EQ(FallingBlocks().size(), 1u);  // the resolver's one spawn
}

// ---------------------------------------------------------------- new game, store

TEST_F(BoardTest, ANewGameInTheMiddleOfASlideOrAMergeLeavesNothingHanging) {
    // The falling 2 comes to rest on the 8 in lane 2, next to the 2 in row 6, lane 1. The 2 in the
    // corner touches only the 16, so it stays out of the merge and is free to act as spawner.
    Object* spawner = Place(7, 0, "2");
    Place(7, 2, "8");
    Place(6, 1, "2");
    Place(7, 1, "16");
    Falling(6, 2, "2");  // lands beside the 2: a landing merge
    Play();
    StepUntil([&] { return MoveControl::isMergeing; });
    SetPreview(4, 0);
    Block::Of(spawner)->CreatBlock();  // and a spawn slide on top of it
    ASSERT_TRUE(Block::IsNew1);
    // The new game starts while a merge and a spawn slide are both under way, so their flags and
    // the merge list have to be cleared along with the blocks.
    parts.driver->NewGame();
    Step();
    EXPECT_EQ(ChildCount(), 0u);
    EXPECT_FALSE(Block::IsNew1 || Block::IsNew2);
    EXPECT_TRUE(Block::blockMergeGoList.empty());
    // The new game's first block falls, and its first landing merge finishes.
    Place(7, 3, "8");
    // A new block starts in lane 3, above the 8 placed there, so it lands on its equal and the
    // merge scores 16. A merge flag left over from the old game would keep this from finishing.
    SetPreview(8, 0);
    StartPlay();
    ASSERT_EQ(FallingBlocks().size(), 1u);
    Object* first = FallingBlocks()[0];
    EXPECT_EQ(Block::LabelOf(first), "8");
    StepUntil([&] { return user().MyScorce > 0; }, 1500);
    EXPECT_EQ(user().MyScorce, 16);
}

TEST_F(BoardTest, StoringTheGameWritesTheBoardInRowOrderAndSavesIt) {
    auto* display = world->CreateObject("score")->AddComponent<engine::Text>();
    parts.driver->MyScorceText = display;
    // Storing takes the score from the displayed text: 64 ends up in MyScorce and, being above 50,
    // in bestRecord too.
    display->text = "64";
    user().bestRecord = 50;
    Place(7, 4, "4");
    Place(6, 4, "16");
    Place(7, 1, "8");
    parts.driver->GamePause();
    EXPECT_EQ(parts.driver->status, PLAYSTATUS::PAUSE);
    // Rows come first, then lanes: 16 from row 6, then 8 and 4 from lanes 1 and 4 of row 7,
    // whatever order they were placed in.
    ASSERT_EQ(user().LocalAllGOInfo.size(), 3u);
    EXPECT_EQ(user().LocalAllGOInfo[0].num, "16");
    EXPECT_EQ(user().LocalAllGOInfo[0].x, 6);
    EXPECT_EQ(user().LocalAllGOInfo[1].num, "8");
    EXPECT_EQ(user().LocalAllGOInfo[2].y, 4);
    EXPECT_EQ(user().MyScorce, 64);
    EXPECT_EQ(user().bestRecord, 64);
    std::string stored = engine::PlayerPrefs::GetString("key_useInfo");
    EXPECT_NE(stored.find("\"16\""), std::string::npos);
    // Going to the background stores it too.
    display->text = "80";
    world->SendApplicationPause(true);
    EXPECT_EQ(user().MyScorce, 80);
}

TEST_F(BoardTest, StoringAfterAGameOverKeepsTheBoardAndRaisesTheBest) {
    auto* display = world->CreateObject("score")->AddComponent<engine::Text>();
    parts.driver->MyScorceText = display;
    user().LocalAllGOInfo = {BlockInfo{{0, 0}, "4", nullptr, 7, 0}};
    user().IsGameEnd = true;
    user().bestRecord = 100;
    display->text = "250";
    // This 64 is on the board but must not reach the record. After a game over the saved list
    // keeps its one entry, the 4.
    Place(7, 3, "64");
    parts.driver->StorgeInfo();
    ASSERT_EQ(user().LocalAllGOInfo.size(), 1u);
    EXPECT_EQ(user().LocalAllGOInfo[0].num, "4");
    EXPECT_EQ(user().bestRecord, 250);
}

TEST_F(BoardTest, TheUpdateBusesHandOutTheFrameTime) {
    std::vector<float> scaled, unscaled;
    parts.driver->onInvokeScaleUpdate.Add([&](float t) { scaled.push_back(t); });
    parts.driver->onInvokeUnscaleUpdate.Add([&](float t) { unscaled.push_back(t); });
    Step();
    // With time stopped the scaled bus still fires, handing out 0, while the other bus goes on
    // with the real frame time.
    world->SetTimeScale(0);
    Step();
    ASSERT_EQ(scaled.size(), 2u);
    EXPECT_NEAR(scaled[0], 1 / 60.0f, 1e-6f);
    EXPECT_EQ(scaled[1], 0);
    EXPECT_NEAR(unscaled[1], 1 / 60.0f, 1e-6f);
    EXPECT_EQ(GameMain::main, parts.driver);
}

// ---------------------------------------------------------------- hammer

TEST_F(BoardTest, TheHammerRemovesTheTappedRestingBlockOnly) {
    Place(7, 1, "2");
    Object* target = Place(7, 2, "4");
    Object* above = Place(6, 2, "8");
    Object* receiver = Falling(1, 4, "16");
    Play();
    boardlinks::IsUseHammer() = true;
    // 40 frames are about 0.67 s, longer than the 0.3 s a falling block pauses in a cell, so
    // without hammer mode the 16 would have moved on by now.
    Step(40);
    // The resting blocks wiggle, the falling one waits where it is.
    EXPECT_TRUE(target->GetChild(1)->activeSelf());
    EXPECT_NE(target->localRotation(), 0);
    EXPECT_FLOAT_EQ(receiver->localPosition().y, CellPos(1, 4).y);
    Tap(CellPos(5, 0));  // an empty cell: nothing, hammer mode stays
    Step();
    EXPECT_TRUE(boardlinks::IsUseHammer());
    EXPECT_EQ(ChildCount(), 4u);
    Tap(CellPos(7, 2));
    EXPECT_FALSE(boardlinks::IsUseHammer());
    Step();
    EXPECT_EQ(ChildCount(), 3u);
    EXPECT_FALSE(GameMain::IsPooled(target));  // destroyed, not pooled
    EXPECT_EQ(Block::Cell(7, 2), above);      // the block above fell into the gap
    Step();
    EXPECT_FALSE(above->GetChild(1)->activeSelf());
    EXPECT_EQ(above->localRotation(), 0);
}

TEST_F(BoardTest, TheHammerCooldownCountsDownOncePerSecond) {
    boardlinks::StandInAds().ngsTim = 3;
    parts.board->NgsTim = 3;
    parts.board->IsAdsTime = true;
    std::vector<int> ticks;
    int last = 3;
    // Three counts of about 61 frames need some 183, so 250 leaves room while still ending the
    // loop if the cooldown never finishes.
    for (int i = 0; i < 250 && parts.board->IsAdsTime; ++i) {
        Step();
        if (parts.board->NgsTim != last) {
            ticks.push_back(i);
            last = parts.board->NgsTim;
        }
    }
    EXPECT_FALSE(parts.board->IsAdsTime);
    EXPECT_EQ(parts.board->NgsTim, 3);  // ready for the next use
    ASSERT_EQ(ticks.size(), 3u);        // 2, 1, then 0 and back to 3 in the same frame
    EXPECT_NEAR(ticks[1] - ticks[0], 61, 1);
    EXPECT_NEAR(ticks[2] - ticks[1], 61, 1);
}

// ---------------------------------------------------------------- the board wipe

TEST_F(BoardTest, TheEndOfTheTutorialWipesTheBoardAndStartsTheFirstGame) {
    // Lane 3 alternates 8 and 2 from row 3 down, and the extra 2 stands beside an 8, so no
    // neighbours are equal and nothing merges before the wipe.
    for (int r = 3; r <= 7; ++r) Place(r, 3, r % 2 ? "8" : "2");
    Place(7, 2, "2");
    user().MyScorce = 40;
    user().curMaxNum = 8;
    Play();
    SetPreview(4, 0);
    MoveControl::IsGuideEnd = true;
    Step();
    EXPECT_FALSE(MoveControl::IsGuideEnd);
    Step(29);  // 0.5 s, then the first block starts to shrink
    // The topmost block of the lane is watched because it is the first to shrink. The 30 frames so
    // far make up the 0.5 s wait, and six more are enough to see it smaller.
    Object* first = Block::Cell(3, 3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->localScale().x, 1.0f);
    Step(6);
    EXPECT_LT(first->localScale().x, 1.0f);
    StepUntil([&] { return !FallingBlocks().empty(); }, 120);
    for (int r = 0; r < 8; ++r)
        for (int l = 0; l < 6; ++l) EXPECT_EQ(Block::Cell(r, l), nullptr);
    EXPECT_EQ(user().MyScorce, 0);
    EXPECT_EQ(user().curMaxNum, 0);
    EXPECT_EQ(FallingBlocks().size(), 1u);
    EXPECT_EQ(Block::LabelOf(FallingBlocks()[0]), "4");
    EXPECT_EQ(first->localScale().x, 1.0f);  // pooled blocks are put back to full size
}

// A new game and the first game after the tutorial start from the same values, whatever the
// game before left behind.
TEST_F(BoardTest, EveryWayToAFreshGameStartsFromTheSameValues) {
    struct Way {
        const char* name;
        std::function<void()> run;
    };
    const Way ways[] = {
        {"a new game", [this] { parts.driver->NewGame(); }},
        {"the end of the tutorial",
         [this] {
             Place(7, 3, "2");  // the wipe starts the game when this cell's block has gone
             Place(7, 1, "8");
             MoveControl::IsGuideEnd = true;
             StepUntil([] { return GameUser::Instance()->MyScorce == 0; }, 120);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        SetPreview(4, 0);
        GameUser& u = user();
        // Everything checked below is first set to a value a fresh game must not have, so a field
        // that one of the ways forgets to reset shows up. The score of 40 also keeps the wait for
        // 0 from ending at once.
        u.IsGameEnd = u.IsGamePause = true;
        u.VideoReviveCount = 1;
        u.MyScorce = 40;
        u.curMaxNum = 64;
        u.DropSpeedRate = 1.4f;
        GameMain::IsDeathAniStarted = true;
        boardlinks::IsUseHammer() = true;
        MoveControl::isMergeing = MoveControl::IsTwo = true;
        way.run();
        EXPECT_FALSE(u.IsGameEnd || u.IsGamePause);
        EXPECT_EQ(u.VideoReviveCount, 0);
        EXPECT_EQ(u.MyScorce, 0);
        EXPECT_EQ(u.curMaxNum, 0);
        EXPECT_EQ(u.DropSpeedRate, 1.0f);
        EXPECT_FALSE(GameMain::IsDeathAniStarted);
        EXPECT_FALSE(boardlinks::IsUseHammer());
        EXPECT_FALSE(MoveControl::isMergeing);
        EXPECT_FALSE(MoveControl::IsTwo);  // the tutorial's first spawn is a single block
    }
}

}  // namespace
}  // namespace boardtest

namespace boardtest {
namespace {

TEST_F(BoardTest, TextEffectsComeFromTheTemplateAndAreReused) {
    engine::Templates::Clear();
    Object* tmpl = world->CreateObject("TextEffectTemplate");
    // The template is inactive, yet the text made from it must be active, so NewText has to switch
    // it on.
    tmpl->SetActive(false);
    auto* mesh = tmpl->AddComponent<engine::TextMesh>();
    tmpl->AddComponent<TextWidget>()->text = mesh;
    engine::Templates::Register(TextWidget::kTemplatePath, tmpl);

    Object* parent = world->CreateObject("effects");
    TextWidget* t = parts.driver->NewText(parent, {1.5f, -2}, "+64", engine::Color(1, 0, 0, 0.3f), 30);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->object()->name(), "text");
    EXPECT_EQ(t->object()->parent(), parent);
    EXPECT_TRUE(t->object()->activeSelf());
    EXPECT_EQ(t->object()->position(), Vec3(1.5f, -2, 0));
    EXPECT_EQ(t->text->text, "+64");
    // The colour was passed with an alpha of 0.3, but a new text starts fully opaque.
    EXPECT_EQ(t->text->color.a, 1.0f);
    t->Clear(false);
    // Clearing twice must cache the widget once. Two entries would let two later calls receive the
    // same text.
    t->Clear(false);
    EXPECT_EQ(GameMain::cacheTexts.size(), 1u);
    EXPECT_EQ(parts.driver->NewText(parent, {0, 0}, "+8", engine::Color::White(), 30), t);
    EXPECT_TRUE(GameMain::cacheTexts.empty());
    // The registered template belongs to this test's world, so it is taken out of the registry
    // before that world is destroyed.
    engine::Templates::Clear();
}

}  // namespace
}  // namespace boardtest
