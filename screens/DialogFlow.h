#pragma once
// The two ways out of a dialog over the game: hand the game back to the in-game panel, or go to
// the menu. Each hides the dialog first.
class BasePanel;

class DialogFlow {
public:
    // Hide `dialog`, then the in-game panel's resume.
    static void HandBack(BasePanel* dialog);
    // Hide `dialog`, then show the menu.
    static void GoToMenu(BasePanel* dialog);
    // The restart's score rule: the current score becomes the best when it is at least as high.
    static void KeepBestScore();
    static void Click();
};
