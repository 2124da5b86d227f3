#pragma once
// The result screen of a lost game: the end sound, a count-up of the final score, the best
// score, the score upload when signed in, and once the count-up is over the rating offer. Its
// controls go home, start a new game or share a screenshot.
#include <cstdint>

#include "screens/BasePanel.h"

class EndPanel : public BasePanel {
public:
    engine::Ref<engine::Text> bestText;
    engine::Ref<engine::Text> MyScroeText;
    // Finished count-ups of this process while the rating offer was still possible.
    std::int32_t cacheGameAdRet = 0;

    EndPanel() = default;
    EndPanel(const EndPanel&) = default;
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<EndPanel>(*this); }
    void OnCloned(const engine::CloneMap& m) override;

    void OnBackHome();
    void OnRestart();
    void OnShare();
    void UploadScore();
    void AdOrRate();

    // The value the count-up shows at step i of 30.
    static std::int64_t CountUpValue(std::int64_t score, int i);

    static constexpr const char* kGrowTime = "GrowTime";
    static constexpr const char* kShare = "EndShare";

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Sequence GrowTime();
};
