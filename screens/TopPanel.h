#pragma once
// The star counter: shows the player's star balance and counts toward a new value over a few
// frames. While it is shown it is where flying stars go: each star that reaches its icon adds
// its share, so the counter counts up as the stars arrive.
#include "engine/Engine.h"
#include "screens/BasePanel.h"

class TopPanel : public BasePanel {
public:
    engine::Ref<engine::RectTransform> topStar;  // the counter's star icon
    engine::Ref<engine::Text> labStaR;           // the counter text (field spelled so)
    int nowStar = 0;                             // value shown
    int targetStar = 0;                          // value the counter moves to

    void UpdateStars();
    void AddStars(int addStars);
    // "N0": group separators, no decimals.
    static std::string FormatN0(long long v);

    TopPanel() = default;
    TopPanel(const TopPanel& o);
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<TopPanel>(*this); }
    void OnCloned(const engine::CloneMap& m) override;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Show();
};
