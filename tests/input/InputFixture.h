// InputFixture.h - the game built and idle, with helpers to press buttons
// the way the engine does and to read what the ad plug-in was asked.
#pragma once

#include "ads/Plugins.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "tests/support/GameFixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// How many of the strings hold part.
inline int countContaining(const std::vector<std::string>& lines, const std::string& part)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(part) != std::string::npos;
    }));
}

// An ad plug-in that records what the game asks and reports the units in
// `ready` available.
class RecordingAds : public plugin::AdPlugin {
public:
    std::vector<std::string> ready, cached, shown, hidden;
    void cache(const std::string& unit) override { cached.push_back(unit); }
    bool isAvailable(const std::string& unit) override
    {
        for (const std::string& r : ready)
            if (r == unit) return true;
        return false;
    }
    void show(const std::string& unit) override { shown.push_back(unit); }
    void hide(const std::string& unit) override { hidden.push_back(unit); }
};

class InputTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // The scene is built on the second frame; the third is a regular one.
        ASSERT_TRUE(runUntil([] { return gp_this && gp_this->m_stage == 3; }, 10));
        ASSERT_TRUE(frame());
    }
    void TearDown() override
    {
        plugin::AdPlugin::setInstance(nullptr);
        GameFixture::TearDown();
    }

    // Installs a recording ad plug-in and returns it.
    RecordingAds& recordAds()
    {
        auto ads = std::make_unique<RecordingAds>();
        RecordingAds& ref = *ads;
        plugin::AdPlugin::setInstance(std::move(ads));
        return ref;
    }

    // The callback sequence of a finger put on the button and lifted on it.
    void press(const ButtonRef& button)
    {
        ASSERT_TRUE(button) << "the button does not exist";
        game().menuButtonCallback(button.get(), 0);
        game().menuButtonCallback(button.get(), 2);
    }
    void pressDigits(const std::string& digits)
    {
        for (char c : digits) press(game().m_btn_digit[c - '0']);
    }

    // Puts the game into mode m, settled (as after a finished mode change).
    void settleMode(int m) { game().m_mode = game().m_shown_mode = m; }

    int64_t now() const { return engine::Clock::nowMs(); }

    // Files the audio engine was asked to play since the log was cleared.
    std::vector<std::string> played() const
    {
        std::vector<std::string> files;
        for (const auto& e : engine::Audio::playLog())
            if (e.kind == engine::Audio::LogEntry::Play) files.push_back(e.file);
        return files;
    }
};
