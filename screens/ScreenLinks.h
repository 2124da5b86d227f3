#pragma once
// The menu's how-to-play control: the menu records itself as the panel to return to and the
// how-to-play screen (the screen manager's howToPlayPanel) shows.
class ScreenLinks {
public:
    // Without a how-to-play screen the control does nothing, so the menu is never left busy with
    // nothing opened.
    static void OpenHowToPlayFromMenu();
};
