// Report.cpp - figures, table, sentences, CSV and the HTML page of the
// parents' report.
#include "progress/Report.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <sstream>

namespace progress {

namespace {

// Four whole weeks, so the axis gets a label on days 0, 7, 14 and 21 of the chart; the last day,
// index 27, is today.
constexpr int kChartDays = 28;  // the charts show the last four weeks
constexpr int kWeek = 7;
constexpr double kHardShare = 0.7;  // below this share right an exercise is hard
constexpr int kHardMostShown = 3;

// Every value travels as a double, so fmt may only use floating conversions such as %.0f, even for
// whole numbers. Values the format does not name are ignored, and text past 127 characters is cut
// off.
std::string format(const char* fmt, double a, double b = 0, double c = 0, double d = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, fmt, a, b, c, d);
    return text;
}

std::string dayOf(const Row& r) { return r.at.substr(0, 10); }

bool isAnswer(int outcome) { return outcome == kRight || outcome == kWrong; }

// The search goes on behind the inserted text, so a replacement that contains the placeholder is
// not replaced again. The placeholder must not be empty, or the loop would find a match at every
// step and never end.
std::string replaced(std::string s, const std::string& place, const std::string& by)
{
    for (size_t at = s.find(place); at != std::string::npos; at = s.find(place, at + by.size()))
        s.replace(at, place.size(), by);
    return s;
}

std::string escaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// For a data: link.
std::string percentEncoded(const std::string& s)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned, so the bytes of UTF-8 text stay in the range isalnum accepts and give
    // valid indexes into hex. A comma, byte 0x2C, becomes %2C and a line end becomes %0A, which
    // keeps the table's rows intact inside the link.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// An a of 0 marks the digit exercise, which has only one number: (0, 7) gives "7" and (3, 4) gives
// "3 + 4".
std::string exerciseName(int a, int b)
{
    return a == 0 ? std::to_string(b) : std::to_string(a) + " + " + std::to_string(b);
}

// Takes a copy because sorting would otherwise reorder the caller's times. With an even count the
// upper of the two middle values is returned: 800 and 1200 give 1200. An empty list gives 0, which
// callers have to tell apart from a real time.
int median(std::vector<int> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// An abandoned exercise changes nothing here, so it affects neither the grids nor the list of hard
// exercises.
void tally(Tally& t, int outcome)
{
    if (outcome == kRight) ++t.right;
    if (outcome == kWrong) ++t.wrong;
    if (outcome == kTip) ++t.tips;
}

}  // namespace

// Counts back by lowering the day of the month and letting mktime carry over months and years: one
// day before 2024-03-01 is day 0 of March, which becomes 2024-02-29. Text that does not parse as a
// date comes back unchanged.
std::string dayBefore(const std::string& day, int n)
{
    std::tm tm{};
    if (std::sscanf(day.c_str(), "%d-%d-%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday) != 3) return day;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_mday -= n;
    tm.tm_hour = 12;  // far from any change of the clocks
    tm.tm_isdst = -1;
    std::mktime(&tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

Figures figuresOf(const std::vector<Row>& rows)
{
    Figures f;
    // Keyed by "YYYY-MM-DD", whose text order is also date order, so the days come out oldest
    // first. A day without rows has no entry at all, and readers must cope with the gap.
    std::map<std::string, DayFigures> days;
    for (const Row& r : rows) {
        const Outcome& o = r.o;
        DayFigures& d = days[dayOf(r)];
        d.day = dayOf(r);
        // A row with an unknown mode still counts in the day's totals but is kept out of the
        // arrays indexed by mode and out of the grids.
        const bool modeOk = o.mode >= 0 && o.mode <= 4;
        if (isAnswer(o.outcome)) {
            ++d.answers;
            if (modeOk) ++d.modeAnswers[o.mode];
        }
        if (o.outcome == kRight) {
            ++d.right;
            if (modeOk) ++d.modeRight[o.mode];
            d.rightMs.push_back(o.ms);
        }
        if (o.outcome == kTip) ++d.tips;
        // The grid test below also guards the indexes: with neither number negative and a sum of
        // at most 9, both fit the 10 by 10 table. Modes 0 to 2 go to grid 0, modes 3 and 4 to grid
        // 1.
        if (o.outcome == kAbandoned) ++d.abandoned;
        if (modeOk && o.a >= 0 && o.b >= 0 && o.a + o.b <= 9)
            tally(f.grid[o.mode >= 3 ? 1 : 0][o.a][o.b], o.outcome);
    }
    for (auto& [day, d] : days) f.days.push_back(std::move(d));
    return f;
}

// Both ends are included and the order of the rows is kept. Days are compared as text, which is
// right only while they are zero-padded as "YYYY-MM-DD".
std::vector<Row> rowsBetween(const std::vector<Row>& rows, const std::string& from,
                             const std::string& to)
{
    std::vector<Row> out;
    for (const Row& r : rows)
        if (const std::string d = dayOf(r); d >= from && d <= to) out.push_back(r);
    return out;
}

std::string textTable(const Figures& f)
{
    char head[96];
    std::snprintf(head, sizeof head, "%-10s  %7s  %5s %7s %7s %7s %7s %7s\n", "day", "answers",
                  "right", "mode 0", "mode 1", "mode 2", "mode 3", "mode 4");
    std::string out = head;
    int answers = 0, right = 0;
    std::array<int, 5> ma{}, mr{};
    // Formats one line with the column widths of the heading above; change both together. The
    // percentage is rounded to the nearest whole: 2 right of 3 is (200 + 1) / 3 = 67. Without
    // answers a dash stands in, which also avoids dividing by zero.
    auto line = [&out](const std::string& name, int n, int r, const std::array<int, 5>& a,
                       const std::array<int, 5>& rr) {
        char text[64];
        std::snprintf(text, sizeof text, "%-10s  %7d  %5s", name.c_str(), n,
                      n ? (std::to_string((r * 100 + n / 2) / n) + "%").c_str() : "-");
        out += text;
        for (int m = 0; m < 5; ++m) {
            const std::string cell =
                a[m] ? std::to_string(rr[m]) + "/" + std::to_string(a[m]) : std::string("-");
            std::snprintf(text, sizeof text, " %7s", cell.c_str());  // "right/answers"
            out += text;
        }
        out += '\n';
    };
    for (const DayFigures& d : f.days) {
        line(d.day, d.answers, d.right, d.modeAnswers, d.modeRight);
        answers += d.answers;
        right += d.right;
        for (int m = 0; m < 5; ++m) {
            ma[m] += d.modeAnswers[m];
            mr[m] += d.modeRight[m];
        }
    }
    // The last line is worked out from the summed counts, not from the days' percentages, so a day
    // with many answers weighs more than a day with few.
    line("all", answers, right, ma, mr);
    return out;
}

std::vector<std::string> sentences(const std::vector<Row>& rows, const std::string& today,
                                   const ReportTexts& t)
{
    // Today counts as one of the seven days: for 2024-01-10 the week starts on 2024-01-04.
    const std::vector<Row> week = rowsBetween(rows, dayBefore(today, kWeek - 1), today);
    int answers = 0, right = 0;
    std::map<std::pair<int, int>, Tally> byExercise;
    for (const Row& r : week) {
        answers += isAnswer(r.o.outcome);
        right += r.o.outcome == kRight;
        // Keyed by both numbers, so 3 + 4 and 4 + 3 are judged separately, while the modes are
        // taken together.
        tally(byExercise[{r.o.a, r.o.b}], r.o.outcome);
    }
    // Has to come before the division by answers below. A week with nothing but tips or abandoned
    // exercises ends here too.
    if (answers == 0) return {t.noneThisWeek};
    std::vector<std::string> out;
    // Whole-number division rounds down: 19 right of 20 gives 190 / 20 = 9, not 10.
    const int tenths = right * 10 / answers;  // "10 of 10" only when all were right
    out.push_back(replaced(replaced(t.thisWeek, "{answers}", std::to_string(answers)), "{tenths}",
                           std::to_string(tenths)));

    struct Hard {
        int a, b;
        double share;
        int asked;
    };
    std::vector<Hard> hard;
    for (const auto& [ab, tl] : byExercise) {
        // An exercise asked only once is never called hard, so a single slip does not put it on
        // the list. 2 right of 3 is about 0.67 and counts as hard; 7 of 10 is exactly the limit
        // and does not.
        const double share = tl.asked() ? static_cast<double>(tl.right) / tl.asked() : 1.0;
        if (tl.asked() >= 2 && share < kHardShare)
            hard.push_back({ab.first, ab.second, share, tl.asked()});
    }
    // The lowest share right comes first, then the exercise asked more often, then the smaller
    // sum. The order matters because only the first few entries are shown.
    std::sort(hard.begin(), hard.end(), [](const Hard& x, const Hard& y) {
        if (x.share != y.share) return x.share < y.share;
        if (x.asked != y.asked) return x.asked > y.asked;
        return x.a + x.b < y.a + y.b;
    });
    if (hard.empty()) {
        out.push_back(t.noneHard);
    } else {
        std::string list;
        for (size_t i = 0; i < hard.size() && i < kHardMostShown; ++i)
            // Right-to-left text keeps each sum in its own left-to-right run.
            list +=
                (i ? ", " : "") + (t.code == std::string("ar")
                                       ? "\u2066" + exerciseName(hard[i].a, hard[i].b) + "\u2069"
                                       : exerciseName(hard[i].a, hard[i].b));
        out.push_back(replaced(t.hard, "{list}", list));
    }
    return out;
}

// Writes the stored rows as they are, with mode, kind and outcome as their numbers. A missing
// chosen answer becomes an empty field, so it cannot be mistaken for the digit 0. Fields are not
// quoted; a new column whose text could hold a comma or a quote would need that.
std::string csv(const std::vector<Row>& rows)
{
    std::string out = "id,at,mode,kind,a,b,right_answer,chosen_answer,outcome,ms,speed\n";
    for (const Row& r : rows) {
        const Outcome& o = r.o;
        char speed[32];
        std::snprintf(speed, sizeof speed, "%g", o.speed);
        out += std::to_string(r.id) + "," + r.at + "," + std::to_string(o.mode) + "," +
               std::to_string(o.kind) + "," + std::to_string(o.a) + "," + std::to_string(o.b) +
               "," + std::to_string(o.rightAnswer) + "," +
               (r.hasChosen ? std::to_string(o.chosenAnswer) : std::string()) + "," +
               std::to_string(o.outcome) + "," + std::to_string(o.ms) + "," + speed + "\n";
    }
    return out;
}

const char* cellColour(const Tally& t)
{
    // Grey is settled first, because without it a cell that was never asked would divide by zero.
    if (t.asked() == 0) return "#d9d9d9";
    const double share = static_cast<double>(t.right) / t.asked();
    // The limits are tested from the top down and each belongs to the better colour: 3 right of 4
    // is 0.75 and gets #fee08b, not #fc8d59.
    if (share >= 1.0) return "#1a9850";
    if (share >= 0.9) return "#91cf60";
    if (share >= 0.75) return "#fee08b";
    if (share >= 0.5) return "#fc8d59";
    return "#d7301f";
}

namespace {

// Measures in viewBox units; the style sheet scales the drawing to the page. The plot is 640 - 44
// - 44 = 552 wide and 200 - 12 - 26 = 162 high, with its base line at y = 174. Inside this
// namespace block kRight means the right margin and hides the outcome of the same name.
constexpr int kChartW = 640, kChartH = 200, kLeft = 44, kRight = 44, kTop = 12, kBottom = 26;
constexpr double kPlotW = kChartW - kLeft - kRight, kPlotH = kChartH - kTop - kBottom;
constexpr double kBase = kTop + kPlotH;  // y of the chart's base line

// A round top for an axis: 1, 2, 5, 10, 20, 50...
int axisTop(int v)
{
    // For 7 the steps 1, 2 and 5 are too small and the next round yields 10; 23 gives 50. Anything
    // up to 1 gives 1, so the result can always be divided by.
    int step = 1;
    for (;;) {
        for (int m : {1, 2, 5})
            if (m * step >= v) return m * step;
        step *= 10;
    }
}

std::string dayAxis(const std::vector<std::string>& days, double x0, double dx)
{
    std::string s;
    // One label a week, centred in its day's slot. Cutting five characters leaves "MM-DD", so each
    // day has to be in the full "YYYY-MM-DD" form.
    for (size_t i = 0; i < days.size(); i += kWeek) {
        const double x = x0 + dx * (static_cast<double>(i) + 0.5);
        s += format("<text x=\"%.1f\" y=\"%.0f\" text-anchor=\"middle\">", x, kChartH - 8) +
             days[i].substr(5) + "</text>";
    }
    return s;
}

// The chart's svg element (id is ours, never outside text) and its base line.
std::string chartStart(const char* id)
{
    return std::string("<svg class=\"chart\" id=\"") + id +
           format("\" viewBox=\"0 0 %.0f %.0f\" role=\"img\">", kChartW, kChartH) +
           format("<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" class=\"axis\"/>", kLeft,
                  kBase, kChartW - kRight, kBase);
}

std::string perDayChart(const std::vector<std::string>& days,
                        const std::map<std::string, const DayFigures*>& byDay, const ReportTexts& t)
{
    // Starting at 1 keeps the scale above zero when no day has answers.
    int most = 1;
    for (const auto& [d, f] : byDay) most = std::max(most, f->answers);
    most = axisTop(most);
    const double dx = kPlotW / static_cast<double>(days.size());
    std::string s = chartStart("per-day");
    s += format("<text x=\"%.0f\" y=\"%.0f\" text-anchor=\"end\">%.0f</text>", kLeft - 4, kTop + 10,
                most);
    s += format("<text x=\"%.0f\" y=\"%.0f\" text-anchor=\"end\">100%%</text>", kChartW - 2,
                kTop + 10);
    std::string line;
    for (size_t i = 0; i < days.size(); ++i) {
        auto it = byDay.find(days[i]);
        // Days without answers get neither bar nor point, so the share line runs straight from the
        // day before the gap to the day after it.
        if (it == byDay.end() || it->second->answers == 0) continue;
        const DayFigures& d = *it->second;
        // SVG's y grows downwards, so a bar starts at kBase - h and reaches down to the base line.
        // With 8 answers and an axis top of 10 it is 162 * 8 / 10 = 129.6 high.
        const double h = kPlotH * d.answers / most;
        const double x = kLeft + dx * static_cast<double>(i);
        s += format("<rect class=\"bar\" x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\">",
                    x + dx * 0.15, kBase - h, dx * 0.7, h) +
             "<title>" + d.day + ": " + std::to_string(d.answers) + " " + escaped(t.answers) +
             ", " + std::to_string((d.right * 100 + d.answers / 2) / d.answers) +
             "%</title></rect>";
        // The share uses the full plot height as 100%, whatever the scale of the bars, hence the
        // second label on the right edge.
        line += format("%.1f,%.1f ", x + dx / 2,
                       kBase - kPlotH * d.right / static_cast<double>(d.answers));
    }
    // Added after the bars, because SVG paints later elements over earlier ones.
    if (!line.empty()) s += "<polyline class=\"share\" points=\"" + line + "\"/>";
    s += dayAxis(days, kLeft, dx);
    s += "</svg>";
    s += "<p class=\"legend\"><span class=\"key bar\"></span>" + escaped(t.answers) +
         " <span class=\"key share\"></span>" + escaped(t.shareRight) + "</p>";
    return s;
}

std::string rightTimeChart(const std::vector<std::string>& days,
                           const std::map<std::string, const DayFigures*>& byDay)
{
    // The axis covers at least one second. Milliseconds are rounded up to whole seconds before the
    // round top is chosen: 3200 ms becomes 4 s, and the axis ends at 5 s.
    int slowest = 1000;
    for (const auto& [d, f] : byDay) slowest = std::max(slowest, median(f->rightMs));
    const int topS = axisTop((slowest + 999) / 1000);
    const double dx = kPlotW / static_cast<double>(days.size());
    std::string s = chartStart("right-time");
    s += format("<text x=\"%.0f\" y=\"%.0f\" text-anchor=\"end\">%.0f s</text>", kLeft - 4,
                kTop + 10, topS);
    std::string line;
    for (size_t i = 0; i < days.size(); ++i) {
        auto it = byDay.find(days[i]);
        // A day with answers but no right one has a median of 0; skipping it avoids drawing a dot
        // at zero seconds.
        if (it == byDay.end() || it->second->rightMs.empty()) continue;
        const double secs = median(it->second->rightMs) / 1000.0;
        const double x = kLeft + dx * (static_cast<double>(i) + 0.5);
        const double y = kBase - kPlotH * secs / topS;
        line += format("%.1f,%.1f ", x, y);
        s += format("<circle class=\"dot\" cx=\"%.1f\" cy=\"%.1f\" r=\"4\">", x, y) + "<title>" +
             days[i] + format(": %.1f s</title></circle>", secs);
    }
    if (!line.empty()) s = s + "<polyline class=\"time\" points=\"" + line + "\"/>";
    s += dayAxis(days, kLeft, dx);
    s += "</svg>";
    return s;
}

std::string grid(const Tally (&cells)[10][10], const char* id)
{
    constexpr int kCell = 34, kHead = 26;
    const int size = kHead + 10 * kCell;
    std::string s = std::string("<svg class=\"grid\" id=\"") + id +
                    format("\" viewBox=\"0 0 %.0f %.0f\" role=\"img\">", size, size);
    s +=
        format("<text x=\"%.0f\" y=\"%.0f\" text-anchor=\"middle\">+</text>", kHead / 2, kHead - 8);
    for (int n = 0; n < 10; ++n) {
        s += format("<text x=\"%.0f\" y=\"%.0f\" text-anchor=\"middle\">%.0f</text>",
                    kHead + kCell * n + kCell / 2, kHead - 8, n);  // b across
        s += format("<text x=\"%.0f\" y=\"%.0f\" text-anchor=\"middle\">%.0f</text>", kHead / 2,
                    kHead + kCell * n + kCell / 2 + 5, n);  // a down
    }
    // Only sums up to 9 get a cell, matching what figuresOf counts, so the grid is a triangle. Row
    // 0 holds the digit exercises.
    for (int a = 0; a <= 9; ++a)
        for (int b = 0; a + b <= 9; ++b) {
            const Tally& t = cells[a][b];
            // Cells are 34 apart and 32 wide, which leaves a gap of 2. For 2 + 3 the corner is x =
            // 26 + 34 * 3 + 1 = 129 and y = 26 + 34 * 2 + 1 = 95.
            s += format(
                     "<rect class=\"cell\" data-a=\"%.0f\" data-b=\"%.0f\" x=\"%.0f\" "
                     "y=\"%.0f\" width=\"32\" height=\"32\" rx=\"4\" fill=\"",
                     a, b, kHead + kCell * b + 1, kHead + kCell * a + 1) +
                 cellColour(t) + "\"><title>" + exerciseName(a, b) +
                 (t.asked() ? ": " + std::to_string(t.right) + " / " + std::to_string(t.asked())
                            : std::string()) +
                 "</title></rect>";
        }
    s += "</svg>";
    return s;
}

// Kept inside the page so that it needs no second file. The class names are those the chart, grid
// and page functions write; rename them in both places.
constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:0 auto;max-width:720px;padding:12px 16px;"
    "color:#222;background:#fffdf4}"
    "h1{font-size:1.6em;margin:.3em 0}h2{font-size:1.15em;margin:1.2em 0 .3em}"
    "p.say{font-size:1.15em;margin:.3em 0}"
    "svg{width:100%;height:auto;font-size:12px}svg.chart{font-size:17px}svg.grid{max-width:380px}"
    ".axis{stroke:#888}.bar{fill:#6aa5d8}.share{fill:none;stroke:#d35400;stroke-width:2.5}"
    ".time{fill:none;stroke:#2c7a3f;stroke-width:2}.dot{fill:#2c7a3f}"
    ".legend{font-size:.9em}.key{display:inline-block;width:1em;height:.7em;margin:0 .3em}"
    ".key.bar{background:#6aa5d8}.key.share{background:#d35400;height:.2em;vertical-align:middle}"
    ".grids{display:flex;flex-wrap:wrap;gap:16px}.grids div{flex:1 1 300px}"
    ".actions{margin:1.5em 0;display:flex;flex-wrap:wrap;gap:12px;align-items:flex-start}"
    ".actions a,.actions summary,.actions button{font:inherit;padding:.5em 1em;"
    "border-radius:8px;border:1px solid #888;background:#fff;color:#222;cursor:pointer;"
    "text-decoration:none}"
    "details[open] summary{background:#fbe3df}code{background:#eee;padding:.1em .3em}"
    ".close{position:fixed;top:8px;right:8px;font-size:1.4em;width:2em;height:2em}";

}  // namespace

// Puts the report together from three spans of time: the sentences cover the last 7 days, the
// charts the last 28, and the grids and the CSV export every row passed in. Texts from t are
// escaped where they enter the page, except the language code, which goes into the tag as it is.
std::string htmlPage(const std::vector<Row>& rows, const std::string& today, const ReportTexts& t,
                     const PageOptions& options)
{
    const Figures all = figuresOf(rows);
    const Figures recent = figuresOf(rowsBetween(rows, dayBefore(today, kChartDays - 1), today));
    std::vector<std::string> days;
    // Oldest first and without gaps, so days on which nothing was practised keep their place on
    // the axis.
    for (int i = kChartDays - 1; i >= 0; --i) days.push_back(dayBefore(today, i));
    std::map<std::string, const DayFigures*> byDay;
    // The map points into recent.days, so recent must stay alive and unchanged until both charts
    // are drawn.
    for (const DayFigures& d : recent.days) byDay[d.day] = &d;

    const std::string code = t.code;
    std::string s = "<!DOCTYPE html>\n<html lang=\"" + code + "\"" +
                    (code == "ar" ? " dir=\"rtl\"" : "") +
                    "><head><meta charset=\"utf-8\">"
                    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                    "<title>Tallyvox: " +
                    escaped(t.title) + "</title><style>" + kStyle + "</style></head><body>\n";
    if (options.closeButton)
        s += "<button class=\"close\" id=\"close\" aria-label=\"close\">&#10005;</button>\n";
    s += "<h1>" + escaped(t.title) + "</h1>\n";
    for (const std::string& line : sentences(rows, today, t))
        s += "<p class=\"say\">" + escaped(line) + "</p>\n";
    s += "<h2>" + escaped(t.perDay) + "</h2>\n" + perDayChart(days, byDay, t) + "\n";
    s += "<h2>" + escaped(t.rightTime) + "</h2>\n" + rightTimeChart(days, byDay) + "\n";
    s += "<div class=\"grids\"><div><h2>" + escaped(t.gridSlow) + "</h2>" +
         grid(all.grid[0], "grid-slow") + "</div><div><h2>" + escaped(t.gridFast) + "</h2>" +
         grid(all.grid[1], "grid-fast") + "</div></div>\n";
    s += "<p class=\"legend\">" + escaped(t.oftenWrong);
    // One sample for each colour of cellColour, from none right to all right. If its limits
    // change, check that these still land in different bands.
    for (const Tally& k :
         {Tally{0, 1, 0}, Tally{1, 1, 0}, Tally{3, 1, 0}, Tally{9, 1, 0}, Tally{1, 0, 0}})
        s += std::string(" <span class=\"key\" style=\"background:") + cellColour(k) + "\"></span>";
    s += " " + escaped(t.alwaysRight) +
         " &nbsp; <span class=\"key\" style=\"background:" + cellColour(Tally{}) + "\"></span>" +
         escaped(t.neverAsked) + "</p>\n";

    // The whole table travels inside the link itself, so saving it needs no server, and the page
    // grows with the number of rows.
    s += "<div class=\"actions\"><a id=\"export-csv\" download=\"tallyvox-progress.csv\" "
         "href=\"data:text/csv;charset=utf-8," +
         percentEncoded(csv(rows)) + "\">" + escaped(t.exportCsv) + "</a>\n";
    s += "<details id=\"forget\"><summary>" + escaped(t.forget) + "</summary><p>" +
         escaped(t.forgetAsk) + "</p>";
    // With a script the page offers a button that runs it; without one it can only name the
    // command to type. Escaping the script is right for an attribute, as the browser turns the
    // entities back into characters before running it. Either way the content stays folded until
    // the summary is opened.
    if (!options.forgetScript.empty())
        s += "<button id=\"forget-yes\" onclick=\"" + escaped(options.forgetScript) + "\">" +
             escaped(t.forgetYes) + "</button>";
    else
        s += "<p>" + escaped(t.forgetHow) + "</p><p><code>tallyvox --forget-progress</code></p>";
    s += "</details></div>\n</body></html>\n";
    return s;
}

}  // namespace progress
