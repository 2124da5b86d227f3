#pragma once
// The game driver: restores the saved board when the scene starts, starts new games, writes
// the game into the user record when play pauses or the application leaves the foreground,
// holds the run/pause status and the pool of block objects, and hands the frame time to the
// visual effects registered on its two update buses. It also holds the scene references the
// board shares: block parent and template, score displays, fly-up parent and template, the
// tutorial's masks and the celebration effect. Every other class reaches it through `main`.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/Engine.h"

class TextWidget;

enum class PLAYSTATUS { RUN = 0, PAUSE = 1 };

class GameMain : public engine::ComponentOf<GameMain> {
public:
    // Per-frame callback of the update buses: the frame time in seconds.
    using OnInvokeUpdate = engine::Event<float>;

    // ---- class-wide
    static GameMain* main;                                // set each time the instance is enabled
    static std::vector<engine::Ref<engine::Object>> BlockPool; // pooled, inactive blocks
    static std::deque<engine::Ref<TextWidget>> cacheTexts;     // pooled text effects
    static bool IsDeathAniStarted;                        // the end sequence of a loss has started

    // ---- scene references
    engine::Ref<engine::Text> MyScorceText;   // current score display
    engine::Ref<engine::Text> bestScorce;     // best score display
    engine::Ref<engine::Object> BlockPar;     // parent of every block; its frame is the board frame
    engine::Ref<engine::Object> BlockPer;     // block template
    engine::Ref<engine::Object> ScorePar;     // parent of the score fly-ups
    engine::Ref<engine::Object> ScorePer;     // fly-up template
    engine::Ref<engine::Object> BlockPoolPar; // parent of the pooled blocks, off the board
    engine::Sprite SoundOnSprinte, SoundOffSprite; // icons of the sound switch
    engine::Ref<engine::Object> leftMask2Go, rightMask2Go, rightMask3Go, RightAllMask3Go, rightMaskBlock2Go;
    engine::Ref<engine::Image> MaskGamePanel; // mask over the in-game panel in the tutorial
    engine::Ref<engine::Object> Texiao;       // celebration shown with the milestone dialog

    OnInvokeUpdate onInvokeScaleUpdate;    // smoothed scaled frame time
    OnInvokeUpdate onInvokeUnscaleUpdate;  // unscaled frame time
    PLAYSTATUS status = PLAYSTATUS::RUN;

    // Clears the board and the values of the game; draws the first preview.
    void NewGame();
    // The values every game starts from: in the user record not ended, not paused, no revive
    // used, score 0, no largest number, fall speed 1; the end sequence not started, hammer mode
    // off, the resolver not busy and no pair spawned. A new game and the first game after the
    // tutorial both start here.
    static void ResetGameValues();
    // Writes the board and the score into the user record and saves it. Does nothing until the
    // saved board has been restored (see Start): before that the board holds nothing of the
    // player's, and storing it would replace the saved game with an empty one.
    void StorgeInfo();
    // StorgeInfo after a landing that settled, so that a crash loses at most the move in flight
    // (the store reaches the disk at the end of the frame); the best score in memory is left as
    // it was.
    void StoreAsPlayed();
    // The saved board has been put back on the board in this scene; only then is it stored.
    bool boardRestored() const { return boardRestored_; }
    void GamePause();   // status PAUSE, then StorgeInfo
    void GameResume();  // status RUN
    void GameInit();    // status RUN

    // The block pool.
    engine::Object* GetGoFromPool();
    void AddGoToPool(engine::Object* Go);
    // Whether an object is waiting in the pool.
    static bool IsPooled(const engine::Object* go);

    // The text-effect pool: a text effect (the oldest queued one, else a new one from the
    // text-effect template) named "text" under `useParent` at the world point `bornPos`,
    // showing `str`; and the return of one, queued once however often it is returned.
    TextWidget* NewText(engine::Object* useParent, engine::Vec2 bornPos, const std::string& str, engine::Color c, int fontSize);
    static void RecycleText(TextWidget* text);

    GameMain() = default;
    GameMain(const GameMain&) = default;

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void RestoreBoard();
    bool boardRestored_ = false;
    engine::Object* MakeBlock();
};
