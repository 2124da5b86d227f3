// The loading screen: a scene switch at once, and a loading screen placed in a scene that loads
// the recorded scene in the background and lets it take over two frames after it starts.
#include <gtest/gtest.h>

#include "engine/ClassWide.h"
#include "engine/Engine.h"
#include "screens/LoadingPanel.h"

using namespace engine;

namespace {
struct Scenes : ::testing::Test {
    World w;
    int builtB = 0;
    void SetUp() override {
        SceneManager::Clear();
        classwide::ResetAll();
        SceneManager::Register("B", [this](World& wr) {
            ++builtB;
            wr.CreateObject("InB");
        });
        // A scene whose only content is a loading screen.
        SceneManager::Register("Loading", [](World& wr) {
            Object* c = wr.CreateObject("Canvas");
            c->AddComponent<RectTransform>();
            c->AddComponent<Canvas>();
            Object* p = wr.CreateObject("LoadingPanel", c);
            p->AddComponent<RectTransform>()->Stretch();
            p->AddComponent<LoadingPanel>();
        });
        w.CreateObject("InA");
    }
    void TearDown() override {
        SceneManager::Clear();
        classwide::ResetAll();
    }
};
}  // namespace

TEST_F(Scenes, NextSceneReplacesTheSceneAtTheNextFrame) {
    LoadingPanel::NextScene("B");
    EXPECT_NE(w.Find("InA"), nullptr) << "the frame that asked finishes first";
    w.StepFixed();
    EXPECT_EQ(w.Find("InA"), nullptr);
    EXPECT_NE(w.Find("InB"), nullptr);
    EXPECT_EQ(SceneManager::activeScene(), "B");

    LoadingPanel::NextScene("nowhere");
    w.StepFixed();
    EXPECT_NE(w.Find("InB"), nullptr) << "an unknown scene changes nothing";
    EXPECT_EQ(LoadingPanel::nextScene, "nowhere");
}

TEST_F(Scenes, ALoadingScreenInASceneLoadsTheRecordedSceneInTheBackground) {
    LoadingPanel::nextScene = "B";
    SceneManager::LoadScene("Loading");
    w.StepFixed();  // the loading scene comes in at the frame's start, and its screen starts
    ASSERT_NE(w.Find("Canvas/LoadingPanel"), nullptr);
    auto* lp = w.Find("Canvas/LoadingPanel")->GetComponent<LoadingPanel>();
    ASSERT_NE(lp->async_operation, nullptr) << "the load begins, held back";
    auto op = lp->async_operation;
    EXPECT_FALSE(op->allowSceneActivation);
    EXPECT_FALSE(op->isDone);
    w.StepFixed();  // the end of the following frame lets it go
    EXPECT_TRUE(op->allowSceneActivation);
    EXPECT_EQ(builtB, 0);
    w.StepFixed();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(builtB, 1);
    EXPECT_NE(w.Find("InB"), nullptr);
    EXPECT_EQ(w.Find("Canvas"), nullptr);

    // Without a recorded scene a loading screen has nothing to load.
    LoadingPanel::nextScene.clear();
    SceneManager::LoadScene("Loading");
    w.StepFixed(5);
    EXPECT_NE(w.Find("Canvas/LoadingPanel"), nullptr);
    EXPECT_EQ(builtB, 1);
}
