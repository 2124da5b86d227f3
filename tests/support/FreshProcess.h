#pragma once
// A fixture that gives each test a process of its own as far as the game can tell: a fresh
// data folder with its own preference file, the desktop platform with a network, a null audio
// backend, a recording host, a world, and every class-wide field back at its first value
// (engine::classwide::ResetAll).
//
// A test that wants a new process state in its middle calls engine::classwide::ResetAll()
// itself: the preference store closes with it, without saving, as a process that ends leaves it,
// and the next use opens the data folder's file again (the fixture's prefsPath()).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/Audio.h"
#include "engine/ClassWide.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "host/RecordingHost.h"
#include "support/TempDir.h"

class FreshProcess : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::platform = engine::RuntimePlatform::Desktop;
        engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        engine::Audio::SetBackend(nullptr);
        engine::Debug::Clear();
        StartProcess();
    }
    void TearDown() override {
        world.reset();
        host::Host::SetCurrent(nullptr);
        engine::classwide::ResetAll();
    }

    // What a new run of the game finds: the preference file as last saved, nothing in memory.
    void StartProcess() {
        world.reset();
        engine::classwide::ResetAll();
        engine::Application::SetPersistentDataPath(dir);
        engine::PlayerPrefs::Open(prefsPath());
        host = std::make_unique<host::RecordingHost>();
        host::Host::SetCurrent(host.get());
        world = std::make_unique<engine::World>();
    }
    // The platform committing the store and the application ending, then a new run.
    void Restart() {
        ASSERT_TRUE(engine::PlayerPrefs::Save());
        engine::PlayerPrefs::Close();
        StartProcess();
    }

    // The process ending without saving anything more (killed in the background).
    void Kill() {
        engine::PlayerPrefs::Close();
        StartProcess();
    }

    std::string prefsPath() const { return dir + "/prefs.json"; }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    support::TempDir data{"persist"};
    const std::string dir = data.path();  // the data folder, removed with the fixture
    std::unique_ptr<host::RecordingHost> host;
    std::unique_ptr<engine::World> world;
};
