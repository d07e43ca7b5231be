// Search paths: resolution order, missing files, names that try to escape,
// and the writable folder.
#include "engine/Files.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <unistd.h>  // getpid: parallel runs of the suite use folders of their own
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder as the resource root and gathers log lines in m_log, so a test
// can check both what a name resolved to and what was said about it. Root, search paths and log
// sink are shared by the whole process, so TearDown has to put them back for the tests that
// follow.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 ("tallyvox_files_" + std::to_string(getpid()) + "_" +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that crashed can leave its folder behind, and files from it would make lookups
        // succeed that should fail. Removing a folder that isn't there is no error.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        Files::setResourceRoot(m_root.string());
        Files::clearSearchPaths();
        setLogQuiet(true);
        setLogSink([this](const std::string& l) { m_log.push_back(l); });
    }
    void TearDown() override
    {
        // The sink's lambda holds this fixture's pointer. It must go before the fixture does, or a
        // later log line would be pushed into a dead m_log.
        setLogSink(nullptr);
        setLogQuiet(false);
        Files::clearSearchPaths();
        Files::setResourceRoot("");
        fs::remove_all(m_root);
    }
    // Creates root/rel with the given content.
    void put(const std::string& rel, const std::string& content = "x")
    {
        fs::path p = m_root / rel;
        // An ofstream doesn't create folders, so the parents have to exist before the file is
        // opened.
        fs::create_directories(p.parent_path());
        // The stream is a temporary and closes at the end of the statement, so the content is
        // written out before a test looks for it.
        std::ofstream(p) << content;
    }
    // A path that can't be opened, "" included, reads as an empty string, so a failed lookup shows
    // up as a content mismatch.
    std::string contentOf(const std::string& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_root;
    std::vector<std::string> m_log;
};

}  // namespace

TEST_F(FilesTest, GameNamesResolveInsideResOnceResIsAdded)
{
    struct Case {
        const char* name;
        const char* where;  // relative to the root
    } cases[] = {
        {"b/07.png", "res/b/07.png"},
        {"mp3/t0.mp3", "res/mp3/t0.mp3"},
        {"res/g/1/1/0/0.png", "res/g/1/1/0/0.png"},  // found from the root itself
    };
    for (const auto& c : cases) put(c.where);
    // The file is already on disk as res/b/07.png, so this miss comes from the search path not
    // being added yet.
    EXPECT_FALSE(Files::exists("b/07.png"));
    Files::addSearchPath("res");
    for (const auto& c : cases)
        EXPECT_EQ(fs::path(Files::fullPath(c.name)), m_root / c.where) << c.name;
    EXPECT_TRUE(m_log.empty());
}

TEST_F(FilesTest, RootComesFirstThenSearchPathsInOrder)
{
    // Each copy holds the name of its folder, so reading the resolved file tells which folder won.
    put("x.txt", "root");
    put("a/x.txt", "a");
    put("b/x.txt", "b");
    put("b/y.txt", "b");
    Files::addSearchPath("a");
    Files::addSearchPath((m_root / "b").string());  // absolute paths work too
    EXPECT_EQ(contentOf(Files::fullPath("x.txt")), "root");
    // With the root's copy gone the next folder in line has to answer. A remembered path to the
    // deleted file would read as empty here.
    fs::remove(m_root / "x.txt");
    EXPECT_EQ(contentOf(Files::fullPath("x.txt")), "a");
    EXPECT_EQ(contentOf(Files::fullPath("y.txt")), "b");

    // The same files with the folders added the other way round: now b wins, so it is the order of
    // adding that counts and not the names.
    Files::clearSearchPaths();
    Files::addSearchPath("b");
    Files::addSearchPath("a");
    EXPECT_EQ(contentOf(Files::fullPath("x.txt")), "b");
}

TEST_F(FilesTest, MissingFilesAndFoldersResolveToNothingSilently)
{
    put("res/dir/inner.txt");
    Files::addSearchPath("res");
    EXPECT_EQ(Files::fullPath("nope.png"), "");
    // An empty name joined to the root would give the root folder itself, which must not count as
    // a file.
    EXPECT_EQ(Files::fullPath(""), "");
    EXPECT_FALSE(Files::exists("dir"));  // a folder is not a file
    // The two lookups are mirror images: fullDirPath finds the folder that exists refuses, and
    // refuses the file inside it.
    EXPECT_NE(Files::fullDirPath("dir"), "");
    EXPECT_EQ(Files::fullDirPath("inner.txt"), "");
    EXPECT_TRUE(m_log.empty());  // whoever loads the file says what failed
}

TEST_F(FilesTest, AbsoluteNamesPassThroughWhenTheyExist)
{
    put("abs.txt");
    std::string abs = (m_root / "abs.txt").string();
    EXPECT_EQ(Files::fullPath(abs), abs);
    EXPECT_EQ(Files::fullPath((m_root / "none.txt").string()), "");
}

TEST_F(FilesTest, NamesWithDotDotSegmentsNeverResolveAndLogOnce)
{
    // secret.txt lies above res but inside the root, so from res both "../secret.txt" and
    // "a/../../secret.txt" would reach a real file if the dots were followed.
    put("res/a/x.txt");
    put("secret.txt");
    put("res/a..b/x.txt");
    Files::addSearchPath("res");
    // On POSIX systems a backslash is an ordinary character, so the last name would find nothing
    // anyway. For that one the log line is what shows that its dots were noticed.
    const char* escaping[] = {"../secret.txt", "a/../../secret.txt", "a/../x.txt", "..",
                              "a\\..\\..\\secret.txt"};
    for (const char* name : escaping) {
        // Emptied for each name, so the count below belongs to this name alone.
        m_log.clear();
        EXPECT_EQ(Files::fullPath(name), "") << name;
        EXPECT_FALSE(Files::exists(name)) << name;
        EXPECT_EQ(m_log.size(), 1u) << name;  // two calls, one line
    }
    // This path leads to an existing file, yet it is refused: the rule on dots holds for absolute
    // names too.
    std::string abs = (m_root / "res" / ".." / "secret.txt").string();
    EXPECT_EQ(Files::fullPath(abs), "");
    // Dots inside a segment are ordinary names.
    EXPECT_NE(Files::fullPath("a..b/x.txt"), "");
    EXPECT_NE(Files::fullPath("a/x.txt"), "");
}

TEST_F(FilesTest, WritablePathIsCreatedAndEndsWithASlash)
{
    // Neither "data" nor "deep" exists yet, so the whole chain of folders has to be created.
    fs::path dir = m_root / "data" / "deep";
    Files::setWritablePath(dir.string());
    EXPECT_EQ(Files::writablePath(), dir.string() + "/");
    EXPECT_TRUE(fs::is_directory(dir));
    Files::setWritablePath(dir.string() + "/");
    EXPECT_EQ(Files::writablePath(), dir.string() + "/");

    // A relative folder (--data-dir out) is kept as a full path: captures
    // hand it on to the share dialog.
    const fs::path cwd = fs::current_path();
    // The working folder belongs to the whole process, so it is changed only around the one call.
    // The result is read after it is restored, when a path kept as "rel" would no longer match.
    fs::current_path(m_root);
    Files::setWritablePath("rel");
    fs::current_path(cwd);
    EXPECT_EQ(Files::writablePath(), (m_root / "rel").lexically_normal().string() + "/");
    EXPECT_TRUE(fs::is_directory(m_root / "rel"));
}
