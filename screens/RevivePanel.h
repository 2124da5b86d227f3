#pragma once
// The revive offer after the first loss of a game. A ring empties over five seconds with a tick
// about once a second; the give-up caption appears in the second half. Reviving clears the top
// five rows and lets the game go on with a new block; giving up, or the empty ring, leads to the
// result screen. A game can be revived once.
#include <cstdint>

#include "screens/BasePanel.h"

class RevivePanel : public BasePanel {
public:
    engine::Ref<engine::Image> CountDownImage;  // the ring; its fill is the time left
    engine::Ref<engine::Image> CountDownBtn;    // the revive control's picture
    engine::Ref<engine::Text> JumpBtn;          // the give-up control's caption
    float CountDownTime = 1.0f;                 // time since the last tick sound
    std::int32_t line = 5;                      // rows from the top that a revive clears
    float delayTime = 0.05f;                    // start delay of the next shrink

    RevivePanel() = default;
    RevivePanel(const RevivePanel&) = default;
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<RevivePanel>(*this); }
    void OnCloned(const engine::CloneMap& m) override;

    // Controls.
    void OnVideoRevive();
    void OnGiveUpRevive();

    void DoRevive();
    void ReviveAni(engine::Object* moveGo, float time);
    void OnReviveEnd(engine::Object* moveGo);
    void Resume();

    static constexpr const char* kResume = "Resume";

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void CloseToResult();
};
