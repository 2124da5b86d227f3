#pragma once
// The restart dialog, opened by the in-game panel's restart control: a new game, back to the
// current one, or close.
#include "screens/BasePanel.h"

class RestartPanel : public BasePanel {
public:
    RestartPanel() = default;
    RestartPanel(const RestartPanel&) = default;
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<RestartPanel>(*this); }

    void OnRestart();
    void OnResume();
    void OnClose();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
