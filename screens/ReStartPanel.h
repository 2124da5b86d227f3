#pragma once
// The second restart dialog, the quit question: its restart control leaves the paused game for
// the menu without starting a new one; resume hands the game back; close returns.
#include "screens/BasePanel.h"

class ReStartPanel : public BasePanel {
public:
    ReStartPanel() = default;
    ReStartPanel(const ReStartPanel&) = default;
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<ReStartPanel>(*this); }

    void OnRestart();
    void OnResume();
    void OnClose();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
