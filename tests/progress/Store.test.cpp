// Store.test.cpp - every outcome of real play kept as a row, across a
// restart, beside a damaged or locked file, in a read-only folder, from two
// processes at once, through 50 kills, and from a file of schema version 1.
#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "tests/progress/ProgressFixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Takes the bytes as they are, so a kept copy can be compared with what was written byte for byte.
// A file that cannot be opened gives an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds a distinct outcome for each n, so a test can tell from a stored row which call made it:
// ms - 1000 gives n back. For n = 7 the mode is 2, a is 4, both answers are 6 and ms is 1007.
progress::Outcome anOutcome(int n)
{
    progress::Outcome o;
    o.clockMs = 1704067200000LL + n * 1000LL;
    o.mode = n % 5;
    o.kind = 1;
    o.a = 1 + n % 4;
    o.b = 2;
    o.rightAnswer = o.a + o.b;
    o.chosenAnswer = o.rightAnswer;
    o.ms = 1000 + n;
    return o;
}

// Runs fn in a child process; its exit status.
template <class F>
pid_t spawn(F fn)
{
    // The parent gets the child's pid at once, while fn is still running; the caller has to
    // collect the status with waitpid.
    const pid_t pid = fork();
    if (pid == 0) {
        engine::setLogQuiet(true);
        fn();
        // Ends the child here, without the exit handlers and static destructors it inherited, and
        // keeps it from running on into the rest of the test. Objects local to fn are already
        // destroyed by then.
        _exit(0);
    }
    return pid;
}

class StoreTest : public ProgressFixture {
protected:
    // Counts the log lines that begin with "progress: ". With a start position of 0, rfind can
    // match only at index 0, so each line adds 0 or 1.
    int progressLines() const
    {
        int n = 0;
        for (const std::string& l : logLines) n += l.rfind("progress: ", 0) == 0;
        return n;
    }
};

}  // namespace

TEST_F(StoreTest, RealPlayLandsAsRowsThatARestartKeeps)
{
    playInMode3();
    HelloWorld& g = game();
    struct Shown {
        int a, b, right;
        int64_t at;
    };
    std::vector<Shown> shown;
    // Must run before the action that ends an exercise, since the next one takes over these
    // members. Row i is later compared with shown[i].
    auto note = [&] { shown.push_back({g.m_a, g.m_b, g.m_right_answer, 0}); };
    note();
    answer(true);
    note();
    answer(false);
    note();
    tap("m_btn_kind_digit");  // the kind in force again: abandons the exercise on screen
    frames(2);
    // Tips are the machine's: in mode 0.
    tap("m_btn_mode[0]");
    // Lets the change to mode 0 play out before the exercise is noted, so the last entry is the
    // one the tip is asked for.
    waitMs(2500);
    note();
    tap("m_btn_tip");
    frames(2);

    std::vector<progress::Row> r = rows();
    // One row each for the right answer, the wrong one, the abandoned exercise and the tip; the
    // change to mode 0 must add none of its own.
    ASSERT_EQ(r.size(), 4u);
    const int outcomes[] = {progress::kRight, progress::kWrong, progress::kAbandoned,
                            progress::kTip};
    const int modes[] = {3, 3, 3, 0};
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i].o.outcome, outcomes[i]);
        EXPECT_EQ(r[i].o.mode, modes[i]);
        EXPECT_EQ(r[i].o.kind, 0);
        EXPECT_EQ(r[i].o.a, 0);
        EXPECT_EQ(r[i].o.b, shown[i].b);
        EXPECT_EQ(r[i].o.rightAnswer, shown[i].right);
        EXPECT_FLOAT_EQ(r[i].o.speed, 1.0f);
        // The row's time is the one the record counted (its row: kind + 2 * mode).
        EXPECT_EQ(r[i].o.ms, g.m_stats_table[2 * modes[i]][outcomes[i]]);
        EXPECT_GT(r[i].o.ms, 0);
        // Compares only the date, the first ten characters, as in "2023-12-30".
        EXPECT_EQ(r[i].at.substr(0, 10),
                  progress::localDateTime(engine::Clock::nowMs()).substr(0, 10));
    }
    EXPECT_TRUE(r[0].hasChosen);
    EXPECT_EQ(r[0].o.chosenAnswer, shown[0].right);
    EXPECT_TRUE(r[1].hasChosen);
    EXPECT_NE(r[1].o.chosenAnswer, shown[1].right);
    EXPECT_FALSE(r[2].hasChosen);
    EXPECT_FALSE(r[3].hasChosen);

    // The next day: the statistics start empty, the history does not.
    config.clockStartMs += 24 * 3600 * 1000;
    // The shifted start time has to be set before this call. From here on the code asks game()
    // anew, because g was taken from the game before the restart.
    ASSERT_TRUE(restart());
    playInMode3();
    EXPECT_EQ(game().m_stats_total_count, 0);
    answer(true);
    r = rows();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_NE(r[4].at.substr(0, 10), r[0].at.substr(0, 10));
    EXPECT_EQ(progressLines(), 0);
}

TEST_F(StoreTest, TheStatisticsClearButtonLeavesTheHistory)
{
    playInMode3();
    answer(true);
    answer(false);
    game().f_clean_Statistics();
    answer(true);
    // Two rows from before the clearing and one from after it.
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(StoreTest, ADamagedFileIsKeptAsideAndAFreshOneTakesTheRows)
{
    // Without the header an SQLite file starts with, these 8 KB cannot be taken for a database.
    const std::string junk(8192, 'x');
    std::ofstream(dbPath(), std::ios::binary) << junk;
    playInMode3();
    answer(true);
    answer(false);
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(readFile(dbPath() + ".damaged-1"), junk);
    // One message for the file, not one for each of the two answers.
    EXPECT_EQ(progressLines(), 1);
    EXPECT_EQ(game().m_stats_total_count, 0) << "the record is the screen's, untouched";
    EXPECT_TRUE(gameRunning());
}

TEST_F(StoreTest, AReadOnlyFolderLeavesTheGamePlaying)
{
    // Root writes into any folder it may read; /proc takes no new files from anyone.
    std::string folder = dataDir() + "read-only/";
    if (geteuid() == 0) {
        folder = "/proc/";
    } else {
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    // The running game is stopped before the writable path moves, and the next start works with
    // the new folder.
    app::shutdown();
    engine::Files::setWritablePath(folder);
    ASSERT_TRUE(startGame());
    playInMode3();
    answer(true);
    answer(false);
    answer(true);
    // flush() is expected to succeed although nothing could be stored; the three lost rows show in
    // dropped() instead.
    ASSERT_TRUE(progress::current()->flush());
    EXPECT_EQ(progress::current()->dropped(), 3u);
    EXPECT_EQ(progressLines(), 1);
    EXPECT_EQ(game().m_stats_total_count, 0);
    EXPECT_EQ(game().m_answer_count, 3);
    EXPECT_FALSE(fs::exists(folder + progress::kFileName));
    if (geteuid() != 0) fs::permissions(folder, fs::perms::owner_all);
}

TEST_F(StoreTest, ALockedFileNeitherStopsPlayNorLosesTheRow)
{
    playInMode3();
    answer(true);
    // Makes sure the database exists with one row before the second connection locks it, which is
    // why written() must still be 1 below.
    ASSERT_EQ(rows().size(), 1u);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
    // Holds the write lock until the COMMIT below, so the two answers in between cannot reach the
    // file.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto before = std::chrono::steady_clock::now();
    answer(false);
    answer(true);
    frames(10);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000))
        << "frames waited on the lock";
    EXPECT_EQ(progress::current()->written(), 1u);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the lock is gone the two waiting rows must follow the first.
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(StoreTest, TwoProcessesAtOnceLoseNoRow)
{
    // Closes the game's store before the forks, as an SQLite connection must not be carried into a
    // child process.
    app::shutdown();
    constexpr int kEach = 150;
    const std::string dir = dataDir();
    auto writer = [&](int first) {
        progress::Store s(dir);
        // Nothing is flushed here: the store's destructor runs when writer returns, before spawn
        // calls _exit, and every row must be in the file by then.
        for (int i = 0; i < kEach; ++i) s.record(anOutcome(first + i));
    };
    const pid_t a = spawn([&] { writer(0); });
    const pid_t b = spawn([&] { writer(kEach); });
    int status = 0;
    ASSERT_EQ(waitpid(a, &status, 0), a);
    EXPECT_TRUE(WIFEXITED(status));
    ASSERT_EQ(waitpid(b, &status, 0), b);
    EXPECT_TRUE(WIFEXITED(status));
    std::vector<progress::Row> r = rowsOf(dbPath());
    ASSERT_EQ(r.size(), 2u * kEach);
    std::vector<bool> seen(2 * kEach);
    // Turns ms back into n, so 1150 marks entry 150, the first row of the second writer. A lost
    // row hidden by a doubled one would keep the total at 300 but leave a gap here.
    for (const progress::Row& row : r) seen[row.o.ms - 1000] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 2 * kEach);
}

TEST_F(StoreTest, FiftyKillsLoseAtMostTheRowBeingWrittenAndNeverCorrupt)
{
    app::shutdown();
    const std::string dir = dataDir();
    // The fixed seed repeats the same waits on each run, though where a kill lands still varies.
    std::mt19937 rng(22);
    int confirmed = 0;  // rows the killed writers said were written
    for (int k = 0; k < 50; ++k) {
        SCOPED_TRACE(k);
        int pipeFd[2];
        ASSERT_EQ(pipe(pipeFd), 0);
        // Numbering goes on from the rows already in the file, so the rows of all rounds form one
        // unbroken series.
        const int first = confirmed + 1;
        const pid_t pid = spawn([&] {
            ::close(pipeFd[0]);
            progress::Store s(dir);
            // A burst as fast as the store takes it; each row reported once written.
            for (int n = first;; ++n) {
                s.record(anOutcome(n));
                // The number goes into the pipe only after the flush, so the parent never counts a
                // row that was still waiting.
                s.flush();
                if (write(pipeFd[1], &n, sizeof n) != sizeof n) break;
            }
        });
        ::close(pipeFd[1]);
        // Let it write a few rows, then kill it wherever it is.
        int n = 0;
        // Waits for one to five reports. If the child ends early, read returns 0 instead of
        // blocking, because the parent has closed its own write end.
        for (int rowsWanted = 1 + static_cast<int>(rng() % 5); rowsWanted > 0; --rowsWanted)
            if (read(pipeFd[0], &n, sizeof n) == sizeof n) confirmed = n;
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        // SIGKILL cannot be caught, so no destructor or flush runs in the child. Reports already
        // in the pipe outlive it, and the loop below reads them up to end of file.
        kill(pid, SIGKILL);
        while (read(pipeFd[0], &n, sizeof n) == sizeof n) confirmed = n;
        ::close(pipeFd[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        // The writer must have been ended by a signal; a normal exit would mean it had stopped by
        // itself.
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string why;
        progress::Database::Result res;
        auto db = progress::Database::openForWriting(dbPath(), res, why);
        ASSERT_TRUE(db) << why;
        ASSERT_TRUE(db->integrityOk());
        std::vector<progress::Row> r;
        ASSERT_TRUE(db->rows(r, why)) << why;
        // Every reported row is there; at most the one in hand beyond them.
        ASSERT_GE(static_cast<int>(r.size()), confirmed);
        // A kill between the flush and the report leaves one row that is stored but was not
        // announced.
        ASSERT_LE(static_cast<int>(r.size()), confirmed + 1);
        // Takes in that unannounced row as well: with 7 reported and 8 found, the next writer
        // starts at 9.
        confirmed = static_cast<int>(r.size());
        // Row 0 must have ms 1001, row 1 must have 1002 and so on, which rules out gaps, doubles
        // and a changed order.
        for (size_t i = 0; i < r.size(); ++i) ASSERT_EQ(r[i].o.ms, 1000 + static_cast<int>(i) + 1);
    }
    EXPECT_FALSE(fs::exists(dbPath() + ".damaged-1"));
}

TEST_F(StoreTest, AFileOfSchemaVersion1IsBroughtUpToDateWithItsRows)
{
    app::shutdown();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
        // This table has no utc_ms column, which the query at the end of the test relies on. The
        // second row has a NULL answer, to be read back as no answer rather than 0.
        const char* v1 =
            "CREATE TABLE outcome(id INTEGER PRIMARY KEY, at TEXT NOT NULL,"
            " mode INTEGER NOT NULL, kind INTEGER NOT NULL, a INTEGER NOT NULL,"
            " b INTEGER NOT NULL, right_answer INTEGER NOT NULL, chosen_answer INTEGER,"
            " outcome INTEGER NOT NULL, ms INTEGER NOT NULL, speed REAL NOT NULL);"
            "INSERT INTO outcome VALUES(1, '2023-12-30 10:00:00', 0, 1, 2, 3, 5, 4, 2, 3100, 1.0);"
            "INSERT INTO outcome VALUES(2, '2023-12-31 10:00:05', 4, 0, 0, 7, 7, NULL, 3, 900, "
            "0.5);"
            "PRAGMA user_version = 1;";
        ASSERT_EQ(sqlite3_exec(db, v1, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_TRUE(startGame());
    playInMode3();
    answer(true);
    std::vector<progress::Row> r = rows();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].at, "2023-12-30 10:00:00");
    EXPECT_EQ(r[0].o.chosenAnswer, 4);
    EXPECT_EQ(r[1].o.outcome, progress::kTip);
    EXPECT_FALSE(r[1].hasChosen);
    EXPECT_FLOAT_EQ(r[1].o.speed, 0.5f);
    EXPECT_EQ(r[2].o.mode, 3);

    std::string why;
    auto db = progress::Database::openForReading(dbPath(), why);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->schemaVersion(), progress::Database::kSchemaVersion);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db->handle(), "SELECT count(*) FROM outcome WHERE utc_ms IS NULL",
                                 -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0) << "the old rows got their clock from their local time";
    // The statement has to be finalized before db goes out of scope and its connection closes.
    sqlite3_finalize(st);
}
