// Files written whole or not at all: links planted at the names, names that
// are taken, a full disk, devices, and the leftovers of killed games.
#include "engine/SafeFile.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using engine::SafeFile;
namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own. Its "outside" subfolder holds a "victim" file that planted
// links point at, so a write that follows a link shows up as changed victim text.
class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("tallyvox_safefile_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run that had the same pid may have left this folder behind, and its files would
        // spoil the exact name lists the tests compare.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "outside");
        std::ofstream(m_dir / "outside" / "victim") << "precious";
    }
    void TearDown() override
    {
        // The write limit is static and would carry over into the next test. Lifting it here works
        // even when a failed ASSERT leaves a test early.
        SafeFile::failWritesAfter(-1);
        fs::remove_all(m_dir);
    }
    std::string at(const std::string& name) const { return (m_dir / name).string(); }
    static std::string readAll(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Names in the folder besides "outside".
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        // Dot files and dangling links are listed too, so a forgotten temporary file makes the
        // comparison fail.
        for (const auto& e : fs::directory_iterator(m_dir))
            if (e.path().filename() != "outside") out.push_back(e.path().filename());
        // A directory iterator gives no fixed order.
        std::sort(out.begin(), out.end());
        return out;
    }
    // A deleted victim reads as an empty string, so it counts as touched as well.
    bool victimUntouched() const { return readAll(m_dir / "outside" / "victim") == "precious"; }

    fs::path m_dir;
};

// A pid that surely no longer runs: a child that has ended and been reaped.
pid_t deadPid()
{
    const pid_t pid = ::fork();
    // _exit skips the exit handlers and stdio flushing that the child inherited, which could
    // otherwise print the test output twice.
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    // Until waitpid has reaped it, the ended child is a zombie whose pid still counts as existing.
    return pid;
}

}  // namespace

TEST_F(SafeFileTest, ALinkAtTheNameIsReplacedNeverWrittenThrough)
{
    fs::create_symlink(m_dir / "outside" / "victim", at("shot.png"));
    std::string why;
    ASSERT_TRUE(SafeFile::writeWhole(at("shot.png"), "new", 3, why)) << why;
    EXPECT_TRUE(victimUntouched());
    // readAll follows links, so the content check alone could not tell a replaced link from one
    // written through.
    EXPECT_FALSE(fs::is_symlink(at("shot.png")));
    EXPECT_EQ(readAll(at("shot.png")), "new");
    EXPECT_EQ(names(), std::vector<std::string>{"shot.png"});
}

TEST_F(SafeFileTest, ANewNameNeverReplacesAFileOrALinkThatIsThere)
{
    std::ofstream(at("a.png")) << "first";
    fs::create_symlink(m_dir / "outside" / "victim", at("b.png"));
    // fs::exists follows links and calls this name free, though the link itself occupies it.
    fs::create_symlink(m_dir / "outside" / "nothing", at("c.png"));  // dangling
    SafeFile f(m_dir.string(), "tallyvox");
    ASSERT_TRUE(f.write("picture", 7) && f.finish()) << f.error();
    for (const char* taken : {"a.png", "b.png", "c.png"}) {
        // With false, publish must refuse a taken name. The refusal must also keep the finished
        // temporary file, because the same f is published as d.png afterwards.
        EXPECT_FALSE(f.publish(at(taken), false)) << taken;
        EXPECT_TRUE(f.nameTaken()) << taken;
    }
    ASSERT_TRUE(f.publish(at("d.png"), false)) << f.error();
    EXPECT_EQ(readAll(at("a.png")), "first");
    EXPECT_TRUE(victimUntouched());
    EXPECT_FALSE(fs::exists(m_dir / "outside" / "nothing"));
    EXPECT_EQ(readAll(at("d.png")), "picture");
    // f is still alive here, so its temporary name must already be gone after the successful
    // publish.
    EXPECT_EQ(names(), (std::vector<std::string>{"a.png", "b.png", "c.png", "d.png"}));
}

TEST_F(SafeFileTest, TheTemporaryNameIsNewEachTimeAndNeverAPlantedOne)
{
    // Links planted at every name the old scheme would have used.
    for (const std::string& n : {".tallyvox." + std::to_string(getpid()) + ".part",
                                 ".tallyvox-" + std::to_string(getpid()) + ".part"})
        fs::create_symlink(m_dir / "outside" / "victim", at(n));
    // Both objects live at once with the same folder, prefix and pid, so their temporary names
    // must differ in something else. Both are written before either is published, so a shared file
    // would mix "a" and "b".
    SafeFile a(m_dir.string(), "tallyvox"), b(m_dir.string(), "tallyvox");
    ASSERT_TRUE(a.write("a", 1) && b.write("b", 1));
    ASSERT_TRUE(a.finish() && b.finish());
    ASSERT_TRUE(a.publish(at("a.png"), false) && b.publish(at("b.png"), false));
    EXPECT_EQ(readAll(at("a.png")), "a");
    EXPECT_EQ(readAll(at("b.png")), "b");
    EXPECT_TRUE(victimUntouched());
}

TEST_F(SafeFileTest, AFullDiskLeavesTheOldFileAndNothingElse)
{
    std::ofstream(at("settings.txt")) << "old";
    const std::string big(100'000, 'x');
    // Fails at the first byte, part way through, and one byte short of the 100,000.
    for (const long long room : {0LL, 12'288LL, 99'999LL}) {
        SafeFile::failWritesAfter(room);
        std::string why;
        EXPECT_FALSE(SafeFile::writeWhole(at("settings.txt"), big.data(), big.size(), why));
        EXPECT_EQ(why, "No space left on device") << room;
        EXPECT_EQ(readAll(at("settings.txt")), "old") << room;
        EXPECT_EQ(names(), std::vector<std::string>{"settings.txt"}) << room;
    }
    // The same write succeeds without the limit, which shows that the limit alone caused the
    // failures.
    SafeFile::failWritesAfter(-1);
    std::string why;
    EXPECT_TRUE(SafeFile::writeWhole(at("settings.txt"), big.data(), big.size(), why)) << why;
    EXPECT_EQ(fs::file_size(at("settings.txt")), big.size());
}

TEST_F(SafeFileTest, AFullTmpfsIsAFailureAndLeavesNothing)
{
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const fs::path disk = m_dir / "disk";
    fs::create_directories(disk);
    // Even root may lack the right to mount, for example in a container, so this skips instead of
    // failing.
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // 100,000 bytes cannot fit into the 16,384 of the tmpfs.
    const std::string big(100'000, 'x');
    std::string why;
    const bool ok =
        SafeFile::writeWhole((disk / "screen.png").string(), big.data(), big.size(), why);
    // Must be read before the unmount: afterwards the path shows the bare folder underneath, which
    // is empty whatever the write left.
    const bool empty = fs::is_empty(disk);
    ::umount(disk.c_str());
    EXPECT_FALSE(ok);
    EXPECT_EQ(why, "No space left on device");
    EXPECT_TRUE(empty);
}

TEST_F(SafeFileTest, OnlyRegularFilesAndLinksAreReplaced)
{
    fs::create_directories(at("folder"));
    std::string why;
    EXPECT_FALSE(SafeFile::writeWhole(at("folder"), "x", 1, why));
    EXPECT_EQ(why, "not a regular file");
    // A device: not even a temporary file goes into its folder.
    EXPECT_FALSE(SafeFile::writeWhole("/dev/full", "x", 1, why));
    // Writing to /dev/full would fail with "No space left on device", so this message shows the
    // refusal came before any write to it.
    EXPECT_EQ(why, "not a regular file");
    EXPECT_EQ(names(), std::vector<std::string>{"folder"});
}

TEST_F(SafeFileTest, LeftoversOfGamesThatNoLongerRunGoAndOnlyThose)
{
    const std::string dead = std::to_string(deadPid());
    const std::string ours = std::to_string(getpid());
    // The parent process stands for another game that is still running.
    const std::string running = std::to_string(getppid());
    for (const std::string& n : std::vector<std::string>{
             ".settings.txt." + dead + ".Ab12Cd", ".settings.txt." + ours + ".Ab12Cd",
             ".settings.txt." + running + ".Ab12Cd", "settings.txt", ".settings.txt.x.Ab12Cd",
             "screen-" + dead + ".png", "screen-" + running + ".png", "screen.png"})
        std::ofstream(at(n)) << "x";
    // A folder stays even though its name carries the prefix and a dead pid.
    fs::create_directories(at(".settings.txt." + dead + ".folder"));
    // Five names carry this prefix, but only the regular file with the dead pid goes. Our own pid,
    // the running one, the "x" that is no pid and the folder all stay.
    EXPECT_EQ(SafeFile::removeLeftovers(m_dir.string(), SafeFile::tempPrefix("settings.txt")), 1);
    EXPECT_EQ(SafeFile::removeLeftovers(m_dir.string(), "screen-"), 1);
    std::vector<std::string> kept{".settings.txt." + dead + ".folder",
                                  ".settings.txt." + ours + ".Ab12Cd",
                                  ".settings.txt." + running + ".Ab12Cd",
                                  ".settings.txt.x.Ab12Cd",
                                  "screen-" + running + ".png",
                                  "screen.png",
                                  "settings.txt"};
    // The order of the names depends on the pids, which differ from run to run.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names(), kept);
}
