/*
 * Plays effects through AudioSystem and follows the objects this makes under "sfx": how many there
 * are, how long they live in game time, and when a play is refused. The tests step the world by
 * hand, so lifetimes and throttling are checked in frames of 1/60 s instead of real time. The
 * sound switch goes through Storage, which is why a restart and a damaged digest are tried too.
 */
#include "support/FreshProcess.h"
#include "engine/Audio.h"
#include "persistence/Res.h"
#include "persistence/Settings.h"
#include "persistence/Storage.h"
#include "presentation/AudioSystem.h"
#include "presentation/sfxCtrl.h"

namespace {

class Sound : public FreshProcess {
protected:
    // Storage comes before AudioSystem, whose Init reads the stored sound switch; under another
    // key the digest would not match and the default would be read.
    void SetUp() override {
        FreshProcess::SetUp();
        Storage::Init(GameSettings::Get().storageSalt);
        AudioSystem::Init();
    }
    // A missing "sfx" parent counts as nothing playing, which is the state right after a scene
    // load.
    std::size_t Playing() const {
        engine::Object* sfx = world->Find("sfx");
        return sfx ? sfx->ChildCount() : 0;
    }
};

TEST_F(Sound, LoadsTheSixClipsAndPlaysEachOnItsOwnObject) {
    for (const std::string& name : {Res::SFX_BTN, Res::SFX_Down, Res::SFX_Merge, Res::SFX_NewNum, Res::SFX_COUNTDOWN,
                                    Res::SFX_LEVEL_COMPLETE}) {
        ASSERT_EQ(AudioSystem::allMusic.count(name), 1u) << name;
        float len = AudioSystem::allMusic[name].length;
        EXPECT_GT(len, 0.03f) << name;
        EXPECT_LT(len, 2.5f) << name;
    }
    // Two merges in the same frame: two overlapping sounds.
    sfxCtrl* a = AudioSystem::PlayOneShotEffect(Res::SFX_Merge, false, 0.1f);
    sfxCtrl* b = AudioSystem::PlayOneShotEffect(Res::SFX_Merge, false, 0.1f);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(engine::Audio::Null()->playCount["merge"], 2);
    EXPECT_EQ(AudioSystem::instance->sfxs.size(), 2u);
    EXPECT_EQ(Playing(), 2u);
    EXPECT_FLOAT_EQ(a->totalTime, 2 * AudioSystem::allMusic["merge"].length);
}

TEST_F(Sound, ASoundObjectLivesTwiceItsClipInGameTime) {
    // A clip of 0.3 s: its object is there until 0.6 s of game time have passed.
    AudioSystem::allMusic["tick03"] = SoundClip{engine::Audio::Load("tick03", "music/click.wav"), 0.3f};
    ASSERT_TRUE(AudioSystem::playEffect("tick03"));
    world->SetTimeScale(0.5);
    world->StepFixed(71);  // 71 frames at half speed: 0.5917 s of game time
    EXPECT_EQ(Playing(), 1u);
    // 73 frames at half speed make 0.608 s, just past the limit; 72 would land exactly on 0.6 s
    // and leave the result to rounding.
    world->StepFixed(2);
    EXPECT_EQ(Playing(), 0u);
    EXPECT_TRUE(AudioSystem::instance->sfxs.empty());

    // A name without a clip makes a silent object that goes after 10 s.
    EXPECT_EQ(AudioSystem::playEffect("no such sound"), nullptr);
    world->SetTimeScale(1);
    world->StepFixed(599);
    EXPECT_EQ(Playing(), 1u);
    // 599 frames are 9.98 s and 601 are 10.02 s, one frame either side of the limit.
    world->StepFixed(2);
    EXPECT_EQ(Playing(), 0u);
}

TEST_F(Sound, SwitchedOffNothingPlaysAndTheSettingSurvivesRestarts) {
    AudioSystem::SwitchSound(false);
    EXPECT_EQ(AudioSystem::PlayOneShotEffect(Res::SFX_BTN, false, 0.1f), nullptr);
    EXPECT_EQ(AudioSystem::playEffect(Res::SFX_BTN), nullptr);
    EXPECT_EQ(Playing(), 0u);
    EXPECT_TRUE(engine::Audio::Null()->played.empty());

    Restart();
    Storage::Init(GameSettings::Get().storageSalt);
    AudioSystem::Init();
    EXPECT_FALSE(AudioSystem::isSound);
    AudioSystem::SwitchSound(true);
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, ""), "true");
    EXPECT_NE(AudioSystem::PlayOneShotEffect(Res::SFX_BTN, false, 0.1f), nullptr);

    // A broken digest reads as on.
    AudioSystem::SwitchSound(false);
    engine::PlayerPrefs::SetString("key_sound_s", "0");
    AudioSystem::Init();
    EXPECT_TRUE(AudioSystem::isSound);
}

TEST_F(Sound, ThrottledPlaysWaitTheirDeltaOfGameTime) {
    world->StepFixed(60);
    EXPECT_NE(AudioSystem::PlayOneShotEffect(Res::SFX_BTN, true, 0.1f), nullptr);
    EXPECT_EQ(AudioSystem::PlayOneShotEffect(Res::SFX_BTN, true, 0.1f), nullptr);
    // Seven frames are 0.117 s, more than the 0.1 s asked for; six would sit right on the
    // boundary.
    world->StepFixed(7);
    EXPECT_NE(AudioSystem::PlayOneShotEffect(Res::SFX_BTN, true, 0.1f), nullptr);
    EXPECT_EQ(AudioSystem::lastPlayTime, static_cast<float>(engine::Time::time()));
}

TEST_F(Sound, PlaysGoOnAfterASceneLoad) {
    ASSERT_TRUE(AudioSystem::playEffect(Res::SFX_BTN));
    world->LoadScene(nullptr);
    // The parent went with the old scene, so the next play has to make a new one.
    EXPECT_EQ(world->Find("sfx"), nullptr);
    EXPECT_TRUE(AudioSystem::playEffect(Res::SFX_BTN));
    EXPECT_EQ(Playing(), 1u);
}

}  // namespace
