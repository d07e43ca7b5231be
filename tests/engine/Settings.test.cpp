// The settings store: round trips, damaged files, unwritable folders and
// atomic writes.
#include "engine/Settings.h"
#include "engine/Files.h"
#include "engine/Log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>  // mkfifo
#include <sys/wait.h>

#include <unistd.h>  // getpid: parallel runs of the suite use folders of their own
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Runs the settings store against real files in a temporary folder named after the process and the
// running test. SetUp points the engine's writable path at that folder and collects log lines in
// m_log; TearDown undoes both and deletes the folder. The tests share the one
// Settings::instance(), so they change the file behind it with writeFile, which also reloads the
// store, and then compare values, flush results, the raw file and stray file names.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("tallyvox_settings_" + std::to_string(getpid()) + "_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A folder left by an ended run with the same process id would otherwise hand its settings
        // to this test.
        fs::remove_all(m_dir);
        use(m_dir);
        setLogQuiet(true);
        // Installed after the switch of folder, so lines logged by that switch are not in m_log.
        // Tests that expect an exact number of lines count from here.
        setLogSink([this](const std::string& l) { m_log.push_back(l); });
    }
    void TearDown() override
    {
        // The sink holds a pointer to this fixture, so it must go before m_log is destroyed.
        setLogSink(nullptr);
        setLogQuiet(false);
        fs::remove_all(m_dir);
        Files::setWritablePath("");
    }
    static Settings& use(const fs::path& dir)
    {
        Files::setWritablePath(dir.string());
        return Settings::instance();
    }
    // Replaces the whole file and makes the store read it. The stream does not create folders, so
    // m_dir must exist already.
    void writeFile(const std::string& content)
    {
        std::ofstream(m_dir / "settings.txt", std::ios::binary) << content;
        Settings::instance().reload();
    }
    std::string fileContent()
    {
        std::ifstream in(m_dir / "settings.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Names of the entries in the folder other than settings.txt, in no fixed order. A temporary
    // file that a flush failed to clean up shows here.
    std::vector<std::string> leftovers()
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir))
            if (e.path().filename() != "settings.txt") names.push_back(e.path().filename());
        return names;
    }

    fs::path m_dir;
    std::vector<std::string> m_log;
};

}  // namespace

TEST_F(SettingsTest, DefaultsWithoutAFileThenValuesSurviveAFlush)
{
    Settings& s = Settings::instance();
    EXPECT_TRUE(s.getBool("sound", true));
    EXPECT_EQ(s.getInt("asts", 0), 0);
    EXPECT_EQ(s.getString("name", "none"), "none");

    s.setBool("sound", false);
    // The smallest int, written as a difference because 2147483648 does not fit an int literal.
    s.setInt("asts", -2147483647 - 1);
    // The file holds one key=value per line, so a raw line end would cut this value in two. The
    // backslash and the equals sign must come back unchanged as well.
    s.setString("note", "two\nlines \\ and = signs");
    ASSERT_TRUE(s.flush());
    EXPECT_TRUE(leftovers().empty());

    // Without the reload the checks below could pass on values still in memory.
    s.reload();
    EXPECT_FALSE(s.getBool("sound", true));
    EXPECT_EQ(s.getInt("asts", 0), -2147483647 - 1);
    EXPECT_EQ(s.getString("note", ""), "two\nlines \\ and = signs");
    // A value of one type read as another gives the default.
    EXPECT_EQ(s.getInt("sound", 7), 7);
    EXPECT_TRUE(s.getBool("note", true));
}

TEST_F(SettingsTest, DamagedFilesKeepEveryKeyThatCanBeRead)
{
    struct Case {
        const char* what;
        // A std::string rather than a char pointer, because the "nul bytes" case holds a zero byte
        // in its middle.
        std::string content;
        bool sound;  // read with default true
        int asts;    // read with default 0
    } cases[] = {
        {"good", "asts=3\nsound=false\n", false, 3},
        {"windows line ends", "asts=3\r\nsound=false\r\n", false, 3},
        {"garbage lines", "\x01\x02\xff\xfe\n===\nno equals sign\nasts=5\n=7\n#c\nsound=0\n", false,
         5},
        {"bad values", "sound=maybe\nasts=12abc\n", true, 0},
        {"out of range", "asts=99999999999\nsound=1\n", true, 0},
        {"truncated in a value", "sound=false\nasts=4\nname=ab", false, 4},
        {"truncated in a key", "sound=false\nasts=4\nas", false, 4},
        {"nul bytes", std::string("sound=false\nasts=") + '\0' + "9\n", false, 0},
        {"empty", "", true, 0},
        {"binary", std::string(4096, '\xAA'), true, 0},
        {"byte-order mark", "\xEF\xBB\xBFsound=false\nasts=3\n", false, 3},
    };
    // The defaults show whether a value was refused. In "bad values", "maybe" is no bool, so the
    // default true comes back, and "12abc" gives 0, not 12.
    for (const auto& c : cases) {
        writeFile(c.content);
        Settings& s = Settings::instance();
        EXPECT_EQ(s.getBool("sound", true), c.sound) << c.what;
        EXPECT_EQ(s.getInt("asts", 0), c.asts) << c.what;
    }
    // The game runs on: a flush rewrites a clean file.
    writeFile("\x01garbage\nasts=6\n");
    Settings::instance().setBool("sound", false);
    ASSERT_TRUE(Settings::instance().flush());
    // The garbage line is gone, and asts, which was only loaded and never set, is written along
    // with the new sound.
    EXPECT_EQ(fileContent(), "asts=6\nsound=false\n");
}

TEST_F(SettingsTest, UnwritableFolderMakesFlushFailAndValuesStayInMemory)
{
    // A folder under a regular file can never be created, even by root.
    std::ofstream(m_dir / "blocker") << "x";
    Settings& s = use(m_dir / "blocker" / "data");
    s.setInt("asts", 2);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(s.getInt("asts", 0), 2);
    EXPECT_FALSE(m_log.empty());
}

TEST_F(SettingsTest, FailedRenameLeavesOldContentAndNoTemporaryFile)
{
    // settings.txt is a folder: the temporary file can be written but not
    // renamed over it.
    fs::create_directories(m_dir / "settings.txt");
    std::ofstream(m_dir / "settings.txt" / "keep") << "old";
    Settings& s = Settings::instance();
    s.reload();
    s.setInt("asts", 1);
    EXPECT_FALSE(s.flush());
    // leftovers() skips settings.txt by name, even as a folder, so an empty list means that the
    // temporary file was removed.
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(m_dir / "settings.txt" / "keep"));

    // Pending values are kept, so a later flush can still save them.
    fs::remove_all(m_dir / "settings.txt");
    // Nothing is set again before this call: the failed flush must have left asts marked as
    // unsaved.
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(fileContent(), "asts=1\n");
}

TEST_F(SettingsTest, EachFlushWritesItsOwnTemporaryFile)
{
    // Another game sharing the folder, or one that crashed, left "its"
    // temporary file: this one neither needs nor touches it.
    writeFile("asts=1\n");
    // A folder with content can be neither opened for writing nor replaced by a file, so a flush
    // that used this fixed name would fail.
    fs::create_directories(m_dir / "settings.txt.tmp" / "busy");
    Settings& s = Settings::instance();
    s.setInt("asts", 9);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(leftovers(), std::vector<std::string>{"settings.txt.tmp"});
    EXPECT_EQ(fileContent(), "asts=9\n");
}

TEST_F(SettingsTest, AnOversizedFileIsReadInPartWithALogLine)
{
    std::string big = "asts=4\n";
    // The filler is one line of 1048586 bytes. With the 7 bytes before it and the line end after
    // it, "sound=false" starts at offset 1048594, which must lie beyond the part that is read.
    big += std::string((1 << 20) + 10, 'x');
    writeFile(big + "\nsound=false\n");
    EXPECT_EQ(Settings::instance().getInt("asts", 0), 4);
    EXPECT_TRUE(Settings::instance().getBool("sound", true));
    ASSERT_EQ(m_log.size(), 2u);  // the cut, and the unreadable long line
    EXPECT_NE(m_log[0].find("only its start is read"), std::string::npos) << m_log[0];
}

TEST_F(SettingsTest, ANonRegularFileGivesTheDefaultsWithoutBlocking)
{
    // A FIFO would block the start for ever.
    ASSERT_EQ(::mkfifo((m_dir / "settings.txt").c_str(), 0644), 0);
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a plain open
    // would hang the test.
    Settings::instance().reload();
    EXPECT_EQ(Settings::instance().getInt("asts", 7), 7);
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("not a regular file"), std::string::npos) << m_log[0];
}

TEST_F(SettingsTest, TheStartRemovesTemporaryFilesOfKilledGamesAndOnlyThose)
{
    // Games killed mid-save: one that has ended, one of an older version (no
    // process in the name) an hour ago; a game that still runs; ours.
    const pid_t gone = ::fork();
    // The child ends at once, without running the test framework's exit code. The wait then reaps
    // it, since an unreaped child would still count as a process.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::vector<std::string> left{".settings.txt." + std::to_string(gone) + ".Ab12Cd",
                                        "settings.txt.Xy34Zw"};
    // The parent process and this one are both running, and the last name carries no process but
    // is only moments old.
    const std::vector<std::string> kept{".settings.txt." + std::to_string(getppid()) + ".Ab12Cd",
                                        ".settings.txt." + std::to_string(getpid()) + ".Ab12Cd",
                                        "settings.txt.Fresh1"};
    fs::create_directories(m_dir);
    for (const auto* names : {&left, &kept})
        for (const std::string& n : *names) std::ofstream(m_dir / n) << "asts=5\n";
    // Only the name without a process is aged. The ended child's file stays fresh, so its removal
    // must rest on the process id, not on age.
    fs::last_write_time(m_dir / left[1],
                        fs::file_time_type::clock::now() - std::chrono::minutes(61));
    writeFile("asts=1\n");
    std::vector<std::string> names = leftovers();
    std::sort(names.begin(), names.end());
    std::vector<std::string> want = kept;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want);
    // The stray files hold asts=5, so 1 shows that none of them was read as the settings.
    EXPECT_EQ(Settings::instance().getInt("asts", 0), 1);
}

TEST_F(SettingsTest, AnUnreadableFileGivesTheDefaultsWithALogLine)
{
    writeFile("asts=3\n");
    fs::permissions(m_dir / "settings.txt", fs::perms::none);
    // Opens the folder to other users, so that the failure comes from the file's own permissions.
    fs::permissions(m_dir, fs::perms::all);
    // Root reads anything: the check runs as nobody in a child process.
    const bool root = geteuid() == 0;
    // Without root there is no fork: child is 0 and the block below runs in the test process
    // itself.
    const pid_t child = root ? ::fork() : 0;
    if (child == 0) {
        // The group changes first, because after setuid the process would no longer have the right
        // to change it.
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        Settings::instance().reload();
        const bool ok = Settings::instance().getInt("asts", 7) == 7 && m_log.size() == 1 &&
                        m_log[0].find("cannot read") != std::string::npos;
        // A failed expectation in the child would not reach the parent's test result, so the
        // outcome travels as the exit code.
        if (root) ::_exit(ok ? 0 : 1);
        EXPECT_TRUE(ok) << (m_log.empty() ? "no log line" : m_log[0]);
        return;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no or another log line, 3: no user nobody";
}

TEST_F(SettingsTest, InstanceFollowsTheWritableFolder)
{
    fs::path a = m_dir / "a", b = m_dir / "b";
    use(a).setInt("asts", 1);
    ASSERT_TRUE(Settings::instance().flush());
    // The value saved in a must not show through in b, which has no file yet.
    EXPECT_EQ(use(b).getInt("asts", 0), 0);
    use(b).setInt("asts", 2);
    ASSERT_TRUE(Settings::instance().flush());
    EXPECT_EQ(use(a).getInt("asts", 0), 1);
    EXPECT_EQ(use(b).getInt("asts", 0), 2);
}

TEST_F(SettingsTest, BadKeysAreRefused)
{
    Settings& s = Settings::instance();
    // An equals sign would end the key early and a line end would split the entry, so such keys
    // could not be read back from the file.
    for (const char* key : {"", "a=b", "two\nlines", "#comment"}) {
        s.setInt(key, 5);
        // The default 0 instead of 5 shows that the key is refused at once, in memory, not just
        // left out of the file.
        EXPECT_EQ(s.getInt(key, 0), 0) << key;
    }
    EXPECT_TRUE(s.flush());
    EXPECT_FALSE(fs::exists(m_dir / "settings.txt"));  // nothing was set
}
