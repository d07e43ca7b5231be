// ProgressFixture.h - the game with its progress store, and the rows the
// store has written.
#pragma once

#include "engine/Log.h"
#include "progress/Database.h"
#include "progress/Store.h"
#include "tests/support/GameFixture.h"

#include <string>
#include <vector>

class ProgressFixture : public GameFixture {
protected:
    // Every line the game logged during the test.
    std::vector<std::string> logLines;
    void SetUp() override
    {
        GameFixture::SetUp();
        engine::setLogSink([this](const std::string& l) { logLines.push_back(l); });
    }
    void TearDown() override
    {
        GameFixture::TearDown();
        engine::setLogSink(nullptr);
    }

    std::string dbPath() const { return dataDir() + progress::kFileName; }

    // Every row of a progress file, after the running game's store has
    // written what it was given.
    std::vector<progress::Row> rowsOf(const std::string& path)
    {
        if (progress::Store* s = progress::current()) {
            EXPECT_TRUE(s->flush());
        }
        std::vector<progress::Row> rows;
        std::string why;
        auto db = progress::Database::openForReading(path, why);
        EXPECT_TRUE(db) << why;
        if (db) {
            EXPECT_TRUE(db->rows(rows, why)) << why;
        }
        return rows;
    }
    std::vector<progress::Row> rows() { return rowsOf(dbPath()); }

    // Start-up done, then mode 3 (judged at once) settled.
    void playInMode3()
    {
        ASSERT_TRUE(runStartUp());
        tap("m_btn_mode[3]");
        waitMs(2500);
        ASSERT_EQ(game().m_shown_mode, 3);
    }
    // Answers the exercise on screen, right or wrong.
    void answer(bool right)
    {
        const int r = game().m_right_answer;
        tap("m_btn_digit[" + std::to_string(right ? r : (r % 9) + 1) + "]");
        frames(2);
    }
};
