// Opening the sound device where there is none: the sound library's probe (pages of ALSA
// configuration errors on a machine without a sound card) stays off the terminal and is
// handed back for --verbose.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/sdl/MixerAudio.h"

TEST(QuietAudio, AMissingSoundDeviceKeepsAlsasReportOffTheTerminal) {
    // ALSA is asked for a device no machine has, so it fails and reports it the same way
    // everywhere, sound card or not.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "qorb_no_such_device", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    std::string error, driverLog;
    testing::internal::CaptureStderr();
    bool opened = engine::sdl::MixerAudio::Open(error, &driverLog);
    std::string terminal = testing::internal::GetCapturedStderr();
    if (opened) engine::sdl::MixerAudio::Close();
    unsetenv("AUDIODEV");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Quit();
    if (error.find("not available") != std::string::npos) GTEST_SKIP() << "this SDL has no ALSA driver: " << error;
    ASSERT_FALSE(opened);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(terminal, "") << "the probe reached the terminal";
    EXPECT_NE(driverLog.find("ALSA lib"), std::string::npos) << "the probe is kept for --verbose: " << driverLog;
    EXPECT_NE(driverLog.find("qorb_no_such_device"), std::string::npos) << driverLog;
}
