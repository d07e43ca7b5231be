// Report.test.cpp - the parents' report from a fixture database of 30 days:
// the table, the grid's colours, the sentences, the CSV, the page in every
// language, the command line; and the grown-up gate of the statistics screen.
#include "progress/Report.h"
#include "app/StateDump.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "progress/Command.h"
#include "stats/Statistics.h"
#include "tests/progress/ProgressFixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes, so the same helper serves the HTML page and the SQLite file.
// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// 30 days, 2024-01-02 to 2024-01-31. Every day: 2 + 3 right three times in
// mode 3, 4 + 5 wrong once in mode 0; on even days a tip on 3 + 6 in mode 1.
// The last day also 7 (the digit exercise) right and wrong in mode 4, and an
// abandoned 1 + 1.
void writeFixture(const std::string& path)
{
    // A failed ASSERT returns from the function it stands in, so this helper has to return void.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // BEGIN stays open until the COMMIT after the last row, so all 138 inserts form one
    // transaction instead of one disk write each.
    sqlite3_exec(db,
                 "PRAGMA user_version = 1;"
                 "CREATE TABLE outcome(id INTEGER PRIMARY KEY, at TEXT NOT NULL,"
                 " mode INTEGER NOT NULL, kind INTEGER NOT NULL, a INTEGER NOT NULL,"
                 " b INTEGER NOT NULL, right_answer INTEGER NOT NULL, chosen_answer INTEGER,"
                 " outcome INTEGER NOT NULL, ms INTEGER NOT NULL, speed REAL NOT NULL);"
                 "BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // The NULL id lets SQLite number the rows from 1 in the order they are added. The CSV test
    // relies on this: the first row is 1 and the first tip is 5.
    sqlite3_prepare_v2(db, "INSERT INTO outcome VALUES(NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1.0)", -1,
                       &st, nullptr);
    // An a of 0 marks the digit exercise: kind becomes 0 and the right answer is b alone. A chosen
    // of 0 means that no answer was given and is stored as NULL. The outcomes used below are 1
    // right, 2 wrong, 3 tip and 4 abandoned.
    auto add = [&](const std::string& at, int mode, int a, int b, int chosen, int outcome, int ms) {
        // A statement that has been stepped must be reset before it can be bound again. The reset
        // keeps the old bindings, so column 7 needs its explicit NULL below; otherwise a tip would
        // inherit the answer of the row before it.
        sqlite3_reset(st);
        // SQLITE_TRANSIENT makes SQLite copy the text, as the caller's temporary string is gone
        // once this call is over.
        sqlite3_bind_text(st, 1, at.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, mode);
        sqlite3_bind_int(st, 3, a ? 1 : 0);
        sqlite3_bind_int(st, 4, a);
        sqlite3_bind_int(st, 5, b);
        sqlite3_bind_int(st, 6, a + b);
        if (chosen)
            sqlite3_bind_int(st, 7, chosen);
        else
            sqlite3_bind_null(st, 7);
        sqlite3_bind_int(st, 8, outcome);
        sqlite3_bind_int(st, 9, ms);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
    };
    // Starting at 2 gives 30 days, with the 15 even ones from 2 to 30 getting a tip. The time for
    // 2 + 3 falls by 100 ms a day, from 3800 ms on the 2nd to 900 ms on the 31st.
    for (int d = 2; d <= 31; ++d) {
        char day[16];
        std::snprintf(day, sizeof day, "2024-01-%02d", d);
        const std::string at = std::string(day) + " 17:";
        for (int i = 0; i < 3; ++i)
            add(at + "0" + std::to_string(i) + ":00", 3, 2, 3, 5, 1, 4000 - 100 * d);
        add(at + "10:00", 0, 4, 5, 8, 2, 6000);
        if (d % 2 == 0) add(at + "20:00", 1, 3, 6, 0, 3, 9000);
    }
    // These fall on a day that already has four answers. The right and the wrong 7 raise it to
    // six, four of them right; the abandoned sum must change no figure.
    add("2024-01-31 18:00:00", 4, 0, 7, 7, 1, 1500);
    add("2024-01-31 18:00:05", 4, 0, 7, 6, 2, 1500);
    add("2024-01-31 18:00:09", 4, 1, 1, 0, 4, 700);
    // The statement has to go before the connection: sqlite3_close refuses to close while one is
    // still unfinalized.
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Gives each test its own copy of the fixture on disk and the same rows in memory. The rows are a
// snapshot taken in SetUp, so a test that empties the file must read it again to see the change.
class ReportTest : public ::testing::Test {
protected:
    // Ends in a slash, because file names are appended to it directly.
    std::string dir;
    std::vector<progress::Row> rows;
    void SetUp() override
    {
        // The process id keeps test programs running side by side out of each other's files.
        dir =
            (fs::temp_directory_path() / ("tallyvox-report-" + std::to_string(getpid()))).string() +
            "/";
        fs::create_directories(dir);
        writeFixture(dir + progress::kFileName);
        std::string why;
        auto db = progress::Database::openForReading(dir + progress::kFileName, why);
        ASSERT_TRUE(db) << why;
        ASSERT_TRUE(db->rows(rows, why)) << why;
    }
    void TearDown() override { fs::remove_all(dir); }
};

// The fill of the cell a, b in the grid with that id.
std::string fillOf(const std::string& page, const std::string& grid, int a, int b)
{
    // Both grids have cells with the same a and b, so the search is cut down to the one svg first.
    // An unknown grid id makes substr throw, so it cannot pass for a missing cell.
    const size_t from = page.find("id=\"" + grid + "\"");
    const size_t to = page.find("</svg>", from);
    const std::string svg = page.substr(from, to - from);
    std::smatch m;
    // [^>]* cannot cross the end of a tag, so the fill found belongs to this very cell and not to
    // a later one.
    const std::regex cell("data-a=\"" + std::to_string(a) + "\" data-b=\"" + std::to_string(b) +
                          "\"[^>]*fill=\"(#[0-9a-f]{6})\"");
    return std::regex_search(svg, m, cell) ? m[1].str() : "none";
}

// Runs a command that prints to C streams and returns what it wrote: all of the output first, then
// all of the errors, whatever order they were written in. The exit code comes back through the
// second parameter.
std::string run(const std::function<int(std::FILE*, std::FILE*)>& f, int& code)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    code = f(out, err);
    std::string text;
    for (std::FILE* file : {out, err}) {
        // The stream has just been written to, so it must be repositioned before C allows reading
        // from it, and reading has to start at the front.
        std::rewind(file);
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;) text.append(buf, n);
        std::fclose(file);
    }
    return text;
}

}  // namespace

// The figures follow from the fixture: a plain day has 3 right of 4, which is 75%. The 32 lines
// are the heading, 30 days and the total.
TEST_F(ReportTest, TheTableCountsAnswersAndShareRightByDayAndMode)
{
    ASSERT_EQ(rows.size(), 30u * 4 + 15 + 3);
    const progress::Figures f = progress::figuresOf(rows);
    ASSERT_EQ(f.days.size(), 30u);
    const std::string table = progress::textTable(f);
    std::istringstream lines(table);
    std::vector<std::string> l;
    for (std::string s; std::getline(lines, s);) l.push_back(s);
    ASSERT_EQ(l.size(), 32u);
    EXPECT_EQ(l[0], "day         answers  right  mode 0  mode 1  mode 2  mode 3  mode 4");
    // Tips and abandons are not answers; the mode columns read right / answers.
    EXPECT_EQ(l[1], "2024-01-02        4    75%     0/1       -       -     3/3       -");
    // 4 right of 6 is 66.7%, rounded to 67. The abandoned sum in mode 4 is left out, so that
    // column reads 1/2 and not 1/3.
    EXPECT_EQ(l[30], "2024-01-31        6    67%     0/1       -       -     3/3     1/2");
    // 90 right in mode 3 and one in mode 4 make 91 of 122, or 74.6%. Mode 1 keeps its dash
    // although it has 15 tips.
    EXPECT_EQ(l[31], "all             122    75%    0/30       -       -   90/90     1/2");
}

// The date passed in is the last day of the week, here 25 to 31 January, so the result does not
// depend on the day the test runs.
TEST_F(ReportTest, TheSentencesSayTheWeekAndItsHardSums)
{
    const std::vector<std::string> s =
        progress::sentences(rows, "2024-01-31", progress::textsFor("en"));
    ASSERT_EQ(s.size(), 2u);
    // 7 days of 4 answers and the last day's 2: 22 of 30 right.
    EXPECT_EQ(s[0], "This week: 30 answers, 7 of 10 right.");
    // 3 + 6 is listed for its tips alone, and the digit exercise appears as a bare 7, not as 0 +
    // 7. The sum 2 + 3 was always right and 1 + 1 only abandoned, so neither is hard.
    EXPECT_EQ(s[1], "Hard: 4 + 5, 3 + 6, 7.");
    // A week ending on 1 March starts long after the last row, and the list of hard sums is then
    // dropped altogether.
    EXPECT_EQ(progress::sentences(rows, "2024-03-01", progress::textsFor("en")),
              std::vector<std::string>{"No answers this week yet."});
    EXPECT_EQ(progress::sentences(rows, "2024-01-31", progress::textsFor("de"))[0],
              "Diese Woche: 30 Antworten, 7 von 10 richtig.");
}

// Rows of modes 3 and 4 are expected in grid-fast and those of modes 0 and 1 in grid-slow. The
// same sum can therefore be green in one grid and grey in the other, as 2 + 3 is.
TEST_F(ReportTest, TheGridsColourEachSumFromOftenWrongToAlwaysRight)
{
    const std::string page = progress::htmlPage(rows, "2024-01-31", progress::textsFor("en"));
    struct Cell {
        const char* grid;
        int a, b;
        const char* fill;
    } cells[] = {
        {"grid-fast", 2, 3, "#1a9850"},  // always right
        {"grid-slow", 4, 5, "#d7301f"},  // always wrong
        {"grid-slow", 3, 6, "#d7301f"},  // only tips: never right
        {"grid-fast", 0, 7, "#fc8d59"},  // half right
        {"grid-slow", 2, 3, "#d9d9d9"},  // asked in the other modes only
        {"grid-fast", 1, 1, "#d9d9d9"},  // abandoned is not asked
        {"grid-fast", 0, 0, "#d9d9d9"}, {"grid-fast", 9, 0, "#d9d9d9"},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::string(c.grid) + " " + std::to_string(c.a) + "+" + std::to_string(c.b));
        EXPECT_EQ(fillOf(page, c.grid, c.a, c.b), c.fill);
    }
    EXPECT_EQ(fillOf(page, "grid-fast", 5, 5), "none") << "a + b above 9 is no cell";
    // 55 cells in each grid: a + b <= 9 with a, b from 0.
    EXPECT_EQ(std::count(page.begin(), page.end(), '\0'), 0);
    // For a = 0 there are ten values of b, for a = 1 nine, and so on down to one: 55 cells, twice.
    size_t n = 0;
    for (size_t at = page.find("class=\"cell\""); at != std::string::npos;
         at = page.find("class=\"cell\"", at + 1))
        ++n;
    EXPECT_EQ(n, 110u);
}

TEST_F(ReportTest, ThePageIsSelfContainedAndCarriesTheCsvAndTheForgetQuestion)
{
    const std::string page = progress::htmlPage(rows, "2024-01-31", progress::textsFor("en"));
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("src="), std::string::npos);
    // Even a namespace address in an svg tag would trip this; svg written inside an HTML page does
    // not need one.
    EXPECT_EQ(page.find("http"), std::string::npos);
    EXPECT_NE(page.find("<svg class=\"chart\" id=\"per-day\""), std::string::npos);
    EXPECT_NE(page.find("<svg class=\"chart\" id=\"right-time\""), std::string::npos);
    // 28 days of bars, one a day with answers.
    size_t bars = 0;
    for (size_t at = page.find("class=\"bar\" x="); at != std::string::npos;
         at = page.find("class=\"bar\" x=", at + 1))
        ++bars;
    // The fixture has 30 days with answers, so the two oldest, 2 and 3 January, must have dropped
    // out of the chart.
    EXPECT_EQ(bars, 28u);
    EXPECT_NE(page.find("This week: 30 answers, 7 of 10 right."), std::string::npos);
    EXPECT_NE(page.find("download=\"tallyvox-progress.csv\""), std::string::npos);
    const std::string csv = progress::csv(rows);
    EXPECT_NE(page.find("href=\"data:text/csv;charset=utf-8,id%2Cat%2Cmode"), std::string::npos);
    EXPECT_NE(page.find("<details id=\"forget\"><summary>Forget all progress</summary>"),
              std::string::npos);
    EXPECT_NE(page.find("tallyvox --forget-progress"), std::string::npos);

    std::istringstream lines(csv);
    std::vector<std::string> l;
    for (std::string s; std::getline(lines, s);) l.push_back(s);
    ASSERT_EQ(l.size(), rows.size() + 1);
    EXPECT_EQ(l[0], "id,at,mode,kind,a,b,right_answer,chosen_answer,outcome,ms,speed");
    // Day 2 gives 4000 - 200 = 3800 ms, and the speed 1.0 is printed without decimals.
    EXPECT_EQ(l[1], "1,2024-01-02 17:00:00,3,1,2,3,5,5,1,3800,1");
    EXPECT_EQ(l[5], "5,2024-01-02 17:20:00,1,1,3,6,9,,3,9000,1") << "a tip has no chosen answer";

    // The page over the game: a close button, and forgetting for real.
    progress::PageOptions over;
    // With a script name set, the forget question gets a button that calls it; the page above,
    // made without options, names the command line instead.
    over.forgetScript = "tallyvoxForget()";
    over.closeButton = true;
    const std::string game = progress::htmlPage(rows, "2024-01-31", progress::textsFor("en"), over);
    EXPECT_NE(game.find("id=\"close\""), std::string::npos);
    EXPECT_NE(game.find("<button id=\"forget-yes\" onclick=\"tallyvoxForget()\">"),
              std::string::npos);
}

TEST_F(ReportTest, EveryLanguageOfTheGameHasItsOwnTexts)
{
    const std::set<std::string> codes = {"en", "zh", "fr", "it", "de", "es", "nl",
                                         "ru", "ko", "ja", "hu", "pt", "ar", "nb",
                                         "pl", "tr", "uk", "ro", "bg", "be"};
    ASSERT_EQ(progress::allTexts().size(), codes.size());
    const progress::ReportTexts& en = progress::textsFor("en");
    for (const progress::ReportTexts* t : progress::allTexts()) {
        SCOPED_TRACE(t->code);
        EXPECT_TRUE(codes.count(t->code));
        // Compares addresses: looking up a code must return the very entry in the list, which also
        // exposes two entries sharing one code.
        EXPECT_EQ(&progress::textsFor(t->code), t);
        // Walks the texts from title on as a row of pointers, so a new text is checked without
        // touching this test. The count leaves out one pointer, the code; a member of another type
        // would upset it.
        const char* const* field = &t->title;
        const char* const* english = &en.title;
        const int n = static_cast<int>((sizeof(progress::ReportTexts) - sizeof(const char*)) /
                                       sizeof(const char*));
        for (int i = 0; i < n; ++i) {
            ASSERT_NE(field[i], nullptr);
            if (t != &en) {
                // A translation that happens to be spelled exactly like the English text fails
                // here too.
                EXPECT_STRNE(field[i], english[i]) << "text " << i << " untranslated";
            }
        }
        for (const char* s : {t->thisWeek}) {
            // The sentence is built by filling these marks, so a translation that loses or alters
            // one would show no number.
            EXPECT_NE(std::string(s).find("{answers}"), std::string::npos);
            EXPECT_NE(std::string(s).find("{tenths}"), std::string::npos);
        }
        EXPECT_NE(std::string(t->hard).find("{list}"), std::string::npos);
        const std::string page = progress::htmlPage(rows, "2024-01-31", *t);
        EXPECT_NE(page.find(std::string("<html lang=\"") + t->code + "\""), std::string::npos);
        EXPECT_NE(page.find(std::string("<h1>")), std::string::npos);
    }
    // An unknown language code falls back to English.
    EXPECT_EQ(&progress::textsFor("xx"), &en);
    EXPECT_NE(progress::htmlPage(rows, "2024-01-31", progress::textsFor("ar")).find("dir=\"rtl\""),
              std::string::npos);
}

TEST_F(ReportTest, TheCommandLinePrintsTheTableWritesThePageAndForgetsOnlyWhenAsked)
{
    int code = 0;
    const std::string html = dir + "report.html";
    std::string out = run(
        [&](std::FILE* o, std::FILE* e) {
            return progress::printReport(dir, html, "fr", "2024-01-31", o, e);
        },
        code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("all             122    75%"), std::string::npos) << out;
    EXPECT_NE(out.find("Cette semaine : 30 réponses, 7 sur 10 justes."), std::string::npos);
    EXPECT_NE(readFile(html).find("<h1>Progrès</h1>"), std::string::npos);

    // A "no" keeps everything; a "y" forgets it all, and the file stays sound.
    auto forgetAnswering = [&](const char* answer) {
        // A temporary file plays the part of the keyboard; it is rewound so that the command reads
        // the answer from its start.
        std::FILE* in = std::tmpfile();
        std::fputs(answer, in);
        std::rewind(in);
        const std::string said =
            run([&](std::FILE* o,
                    std::FILE* e) { return progress::forgetProgress(dir, true, in, o, e); },
                code);
        std::fclose(in);
        return said;
    };
    // The refusal comes first, as it needs a database that still has something to lose.
    EXPECT_NE(forgetAnswering("n\n").find("Nothing forgotten."), std::string::npos);
    EXPECT_EQ(code, 0);
    out = forgetAnswering("y\n");
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("All progress forgotten."), std::string::npos) << out;
    std::string why;
    auto db = progress::Database::openForReading(dir + progress::kFileName, why);
    ASSERT_TRUE(db);
    std::vector<progress::Row> left;
    EXPECT_TRUE(db->rows(left, why));
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(db->integrityOk());
    // Deleting rows in SQLite can leave their bytes in unused pages, where no query finds them.
    // Searching the raw file for the time of the first row shows whether they were really wiped.
    const std::string bytes = readFile(dir + progress::kFileName);
    EXPECT_EQ(bytes.find("2024-01-02 17:00:00"), std::string::npos) << "nothing left in free pages";
}

TEST_F(ReportTest, AFileTheWriterHasNotGivenItsTableYetIsNoProgressNotAnError)
{
    const std::string fresh = dir + "fresh/";
    fs::create_directories(fresh);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((fresh + progress::kFileName).c_str(), &db), SQLITE_OK);
    // Switching to WAL writes a database header, so the file exists and opens but has no outcome
    // table.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    int code = -1;
    run([&](std::FILE* o,
            std::FILE* e) { return progress::printReport(fresh, "", "en", "2024-01-31", o, e); },
        code);
    EXPECT_EQ(code, 0);
}

// ---- the grown-up gate ---------------------------------------------------------

class GateTest : public ProgressFixture {
protected:
    // Plays one right and one wrong answer, then goes through the options to the statistics
    // screen. The gate returned belongs to that screen's Statistics object, so the pointer must
    // not be used after the screen closes; it is null if there is no such object.
    progress::Gate* openStatistics()
    {
        playInMode3();
        answer(true);
        answer(false);
        // The writer runs at idle priority: on a busy machine it may not have
        // written them yet, and the page is to show both answers.
        if (progress::Store* s = progress::current()) {
            EXPECT_TRUE(s->flush(60000));
        }
        tap("m_btn_options");
        waitMs(1500);
        tap("m_btn_opt_stats");
        waitMs(1500);
        EXPECT_EQ(game().m_stats_state, 1);
        Statistics* st = game().m_p_statistics;
        return st ? st->gate.get() : nullptr;
    }
    std::string page() const { return dataDir() + progress::kPageName; }
};

TEST_F(GateTest, HoldingTheIconThreeSecondsOpensTheReportAndNothingEarlier)
{
    progress::Gate* gate = openStatistics();
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(app::isShownOnScreen(gate->icon()));
    const engine::Vec2 c = app::screenCentre(gate->icon());
    // It sits in the bottom bar, between the clear and the close button.
    EXPECT_GT(c.x, centreOf("m_btn_stats_clear").x);
    // While the statistics are open, m_btn_options is the button that closes them.
    EXPECT_LT(c.x, centreOf("m_btn_options").x);
    EXPECT_NEAR(c.y, centreOf("m_btn_stats_clear").y, 1.0f);

    // Let go after 2.9 s: nothing.
    touchDown(c.x, c.y);
    waitMs(2900);
    EXPECT_FALSE(fs::exists(page()));
    touchUp(c.x, c.y);
    frames(2);
    // Checked again after the release, because letting go must not open the report either.
    EXPECT_FALSE(fs::exists(page()));
    // The share drops to nothing on release, so short holds do not add up to a long one.
    EXPECT_FLOAT_EQ(gate->heldShare(), 0.0f);

    // Slide off after 2 s: nothing either.
    touchDown(c.x, c.y);
    waitMs(2000);
    touchMove(c.x + 200, c.y - 300);
    // 2000 + 1500 ms is past the three seconds with the finger still down, so only leaving the
    // icon can have stopped the report.
    waitMs(1500);
    touchUp(c.x + 200, c.y - 300);
    frames(2);
    EXPECT_FALSE(fs::exists(page()));

    // Held on: half full at 1.5 s (look: right half of the ring green, left
    // half the faint track), the report at 3 s.
    touchDown(c.x, c.y);
    waitMs(1500);
    const engine::Image img = captureFrame();
    img.savePng(dataDir() + "gate-half.png");
    if (const char* keep = std::getenv("TALLYVOX_KEEP_SHOTS"))
        img.savePng(std::string(keep) + "/gate-half.png");
    // The tolerance of 0.02 is 60 ms of the three seconds.
    EXPECT_NEAR(gate->heldShare(), 0.5f, 0.02f);
    const float side = gate->icon()->contentSize().width * gate->icon()->scaleX();
    // Half the icon's side would be 0.5, so this radius lies just outside its edge, on the ring.
    // The two points looked at are the middles of the right and left halves, far from where the
    // fill starts and ends.
    const float r = side * 0.56f;
    const engine::Color4B right = img.at(static_cast<int>(c.x + r), static_cast<int>(c.y));
    const engine::Color4B left = img.at(static_cast<int>(c.x - r), static_cast<int>(c.y));
    EXPECT_GT(right.g, 140);
    EXPECT_LT(right.r, 80) << "the filled half is green";
    EXPECT_FALSE(left.g > 140 && left.r < 80) << "the other half is not filled";
    EXPECT_FALSE(fs::exists(page()));
    // This makes 2900 ms of holding in all, still too short; the 200 ms after it bring 3100.
    waitMs(1400);
    EXPECT_FALSE(fs::exists(page()));
    waitMs(200);
    ASSERT_TRUE(fs::exists(page()));
    const std::string html = readFile(page());
    // One right of two answers is 5 of 10.
    EXPECT_NE(html.find("This week: 2 answers, 5 of 10 right."), std::string::npos);
    int said = 0;
    for (const std::string& l : logLines) said += l == "progress: the report is " + page();
    EXPECT_EQ(said, 1);
    // Still held: once only.
    fs::remove(page());
    // The file was removed first, so a second report would show as a new file. The wait is longer
    // than a whole further hold.
    waitMs(3500);
    EXPECT_FALSE(fs::exists(page()));
    touchUp(c.x, c.y);
    frames(2);
    EXPECT_EQ(game().m_stats_state, 1) << "the screen stays open";
    EXPECT_EQ(game().m_stats_total_count, 2);
}

TEST_F(GateTest, TheGateGoesWithTheScreen)
{
    ASSERT_NE(openStatistics(), nullptr);
    // The gate returned above is not kept, since this tap closes the screen that owns it.
    tap("m_btn_options");
    waitMs(1500);
    EXPECT_EQ(game().m_stats_state, 0);
    EXPECT_EQ(game().m_p_statistics, nullptr);
    int gates = 0;
    // Looks for a Button left directly under the statistics root, which would mean that the icon
    // had outlived its screen.
    for (const auto& n : game().m_stats_root->children())
        gates += dynamic_cast<engine::Button*>(n.get()) != nullptr;
    EXPECT_EQ(gates, 0);
}
