#pragma once
// A background panel: the panel framework's behaviour and nothing more (no back-key handler).
#include "screens/BasePanel.h"

class BkgPanel : public BasePanel {
public:
    BkgPanel() = default;
    BkgPanel(const BkgPanel&) = default;
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<BkgPanel>(*this); }
};
