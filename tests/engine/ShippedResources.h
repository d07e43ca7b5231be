// ShippedResources.h - a fixture that resolves names in the game's own res/
// folder and captures the log, for tests of fonts and labels.
#pragma once

#include "engine/Files.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace enginetest {

class ShippedResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Files::setResourceRoot(TALLYVOX_SOURCE_DIR);
        engine::Files::clearSearchPaths();
        engine::Files::addSearchPath("res");
        engine::setLogQuiet(true);
        engine::setLogSink([this](const std::string& l) { m_log.push_back(l); });
    }
    void TearDown() override
    {
        engine::setLogSink(nullptr);
        engine::setLogQuiet(false);
        engine::Files::clearSearchPaths();
        engine::Files::setResourceRoot("");
    }
    std::vector<std::string> m_log;
};

}  // namespace enginetest
