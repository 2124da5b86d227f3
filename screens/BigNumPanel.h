#pragma once
// The milestone dialog: celebrates a new largest number on the board. The in-game panel opens
// it with the game paused, together with the game driver's celebration effect, when the largest
// number reaches 2 to the power `gameAdMaxNum` and again for every larger new number. It shows
// the number with its block picture and asks the host to draw a native ad over the placeholder
// `nativeBg`.
#include <memory>
#include <string>

#include "screens/BasePanel.h"

class BigNumPanel : public BasePanel {
public:
    engine::Ref<engine::Image> BlockImage;  // picture of the new largest number
    engine::Ref<engine::Text> BlockText;    // the number in decimal
    engine::Ref<engine::Image> nativeBg;    // placeholder over which the host draws the native ad

    BigNumPanel() { PANEL_OUT = 1; }
    BigNumPanel(const BigNumPanel& o) : BasePanel(o), BlockImage(o.BlockImage), BlockText(o.BlockText), nativeBg(o.nativeBg) {}
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<BigNumPanel>(*this); }
    void OnCloned(const engine::CloneMap& m) override;

    // Controls.
    void OnResume();  // the dialog's control: hide the celebration, play on
    void OnClose();   // the back key
    void OnBackKeyEvent();

    // Shows the largest number of the user record with its picture.
    void ShowNumber();
    // The placement message for the native ad: {"x":0.5,"y":..,"w":..,"h":..}, the placeholder's
    // pivot height and its size as fractions of the canvas.
    std::string NativePlacement() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandBack();
};
