// Report.h - what the kept outcomes say to a parent: figures by day and by
// exercise, a plain table, a few sentences, the CSV of every row and a
// self-contained HTML page (inline SVG, no script, readable offline).
//
//   progress::Figures f = progress::figuresOf(rows);
//   std::fputs(progress::textTable(f).c_str(), stdout);
//   write(progress::htmlPage(rows, "2024-01-31", progress::textsFor("de")));
#pragma once

#include "progress/Outcome.h"

#include <array>
#include <string>
#include <vector>

namespace progress {

// The report's texts in one language. Sentences hold {n}-style places.
struct ReportTexts {
    const char* code;         // two-letter language code
    const char* title;        // "Progress"
    const char* perDay;       // the chart of answers and share right
    const char* answers;      // its bars
    const char* shareRight;   // its line
    const char* rightTime;    // the chart of the time a right answer takes
    const char* gridSlow;     // the grid of modes 0 to 2
    const char* gridFast;     // the grid of modes 3 and 4
    const char* oftenWrong;   // the grid's colours, from
    const char* alwaysRight;  // ... to
    const char* neverAsked;   // grey
    const char* thisWeek;     // "This week: {answers} answers, {tenths} of 10 right."
    const char* noneThisWeek;
    const char* hard;      // "Hard: {list}."
    const char* noneHard;  // nothing was hard this week
    const char* exportCsv;
    const char* forget;     // "Forget all progress"
    const char* forgetAsk;  // asked again before anything is deleted
    const char* forgetYes;  // the button that deletes
    const char* forgetHow;  // desktop: how to delete, since a page cannot
    const char* day;        // the table's first column
};

// The texts of a language the game speaks; English for any other.
const ReportTexts& textsFor(const std::string& code);
// Every language the report speaks, English first.
const std::vector<const ReportTexts*>& allTexts();

// One exercise's outcomes: right, wrong, tips (tips count as not right).
struct Tally {
    int right = 0, wrong = 0, tips = 0;
    int asked() const { return right + wrong + tips; }
};

struct DayFigures {
    std::string day;  // "YYYY-MM-DD"
    int answers = 0, right = 0, tips = 0, abandoned = 0;
    std::array<int, 5> modeAnswers{}, modeRight{};
    std::vector<int> rightMs;  // the time of each right answer
};

struct Figures {
    std::vector<DayFigures> days;  // in date order, days with rows only
    // [0] modes 0 to 2, [1] modes 3 and 4; [a][b], a + b <= 9 (a = 0: the
    // digit exercise b).
    Tally grid[2][10][10];
};

Figures figuresOf(const std::vector<Row>& rows);
// Only the rows of days from `from` to `to` ("YYYY-MM-DD", both included).
std::vector<Row> rowsBetween(const std::vector<Row>& rows, const std::string& from,
                             const std::string& to);
// The day n days before `day` (n may be negative).
std::string dayBefore(const std::string& day, int n);

// A plain table by day: answers, share right, right / answers by mode.
std::string textTable(const Figures& f);
// The sentences about the week up to today, in the language of t.
std::vector<std::string> sentences(const std::vector<Row>& rows, const std::string& today,
                                   const ReportTexts& t);
// Every row, a header first; fields as stored (the chosen answer empty for
// a tip or an abandoned exercise).
std::string csv(const std::vector<Row>& rows);
// The grid colour of a tally: grey never asked, then from often wrong to
// always right (five steps).
const char* cellColour(const Tally& t);

struct PageOptions {
    // How "Forget all progress" ends: a button that calls forgetScript (the
    // browser page over the game), or the command to run (a file on disk
    // cannot change the game's folder).
    std::string forgetScript;
    bool closeButton = false;  // the page over the game has one
};
// The whole page: the sentences, the charts of the last four weeks to
// today, both grids, "Export CSV" (a data link) and "Forget all progress".
std::string htmlPage(const std::vector<Row>& rows, const std::string& today, const ReportTexts& t,
                     const PageOptions& options = {});

}  // namespace progress
