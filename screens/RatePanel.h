#pragma once
// The rating dialog: shown over the result screen once in the life of the installation. The
// player picks one to five stars; five stars lead to the store's rating page through the host,
// fewer play the thank-you animation (state 2 of the dialog's animator), whose end calls
// AfterRate and closes the dialog.
#include <memory>
#include <vector>

#include "screens/BasePanel.h"

class RatePanel : public BasePanel {
public:
    // The value of "AnimState" that plays the thank-you animation.
    static constexpr int RATE_THANKS = 2;

    engine::Sprite yellowStar;                        // picture of a chosen star
    std::vector<engine::Ref<engine::Image>> starList;  // the five star controls, first star first

    RatePanel() = default;
    RatePanel(const RatePanel& o) : BasePanel(o), yellowStar(o.yellowStar), starList(o.starList) {}
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<RatePanel>(*this); }
    void OnCloned(const engine::CloneMap& m) override;

    // Controls.
    void OnClose();
    void OnStar(engine::Image* img);  // each star control passes its own image
    // Called when the thank-you animation ends.
    void AfterRate();
};
