// Command.cpp - printing, writing, opening and forgetting the kept progress.
#include "progress/Command.h"

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "progress/Database.h"
#include "progress/Report.h"
#include "progress/Store.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <vector>

#ifndef __EMSCRIPTEN__
// POSIX leaves this declaration to the program. The opener below gets the whole environment
// through it, so xdg-open sees the same display and session variables as the game.
extern char** environ;
#endif

namespace progress {

namespace {

// Every row of the file in dataDir; false with why when it cannot be read.
// No file yet is no rows.
bool readRows(const std::string& dataDir, std::vector<Row>& rows, std::string& why)
{
    // The caller's vector is emptied first, so a failed read leaves no rows of an earlier one
    // behind.
    rows.clear();
    auto db = Database::openForReading(dataDir + kFileName, why);
    // The text is compared word for word with the reason openForReading gives. Reword it in one
    // place only and a first run, with no file yet, turns from an empty report into an error.
    if (!db) return why == "no progress kept yet";
    return db->rows(rows, why);
}

// Replaces the file whole and does not create its directory. Closing comes before the test because
// buffered text may reach the disk only then; a full disk would otherwise pass as success.
bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    f.close();
    return static_cast<bool>(f);
}

#ifndef __EMSCRIPTEN__
pid_t g_opener = 0;  // the last xdg-open, reaped at the next opening
#endif

}  // namespace

// The first variable starting with two letters decides, in the order listed, and only those
// letters count: "de_DE.UTF-8" gives "de", and a LANGUAGE of "fr:en" gives "fr" whatever LANG
// says. Unset or empty variables are passed over.
std::string desktopLanguage()
{
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && std::isalpha(static_cast<unsigned char>(v[0])) &&
            std::isalpha(static_cast<unsigned char>(v[1]))) {
            std::string code{static_cast<char>(std::tolower(v[0])),
                             static_cast<char>(std::tolower(v[1]))};
            if (code != "c" && code != "po") return code;  // "C", "POSIX"
        }
    }
    return "en";
}

// Returns an exit status, 0 or 1. The table and sentences go to out before the page is tried, so a
// page that cannot be written still leaves the full text report printed. An empty htmlFile means
// no page is wanted.
int printReport(const std::string& dataDir, const std::string& htmlFile, const std::string& lang,
                const std::string& today, std::FILE* out, std::FILE* err)
{
    std::vector<Row> rows;
    std::string why;
    if (!readRows(dataDir, rows, why)) {
        std::fprintf(err, "tallyvox: %s%s: %s\n", dataDir.c_str(), kFileName, why.c_str());
        return 1;
    }
    const ReportTexts& t = textsFor(lang);
    std::fputs(textTable(figuresOf(rows)).c_str(), out);
    for (const std::string& s : sentences(rows, today, t)) std::fprintf(out, "%s\n", s.c_str());
    if (!htmlFile.empty() && !writeFile(htmlFile, htmlPage(rows, today, t))) {
        std::fprintf(err, "tallyvox: cannot write %s\n", htmlFile.c_str());
        return 1;
    }
    return 0;
}

int forgetProgress(const std::string& dataDir, bool ask, std::FILE* in, std::FILE* out,
                   std::FILE* err)
{
    std::vector<Row> rows;
    std::string why;
    if (!readRows(dataDir, rows, why)) {
        std::fprintf(err, "tallyvox: %s%s: %s\n", dataDir.c_str(), kFileName, why.c_str());
        return 1;
    }
    // Nothing to forget counts as success, and the database is then never opened for writing.
    if (rows.empty()) {
        std::fprintf(out, "No progress kept in %s.\n", dataDir.c_str());
        return 0;
    }
    if (ask) {
        std::fprintf(out, "Forget all %zu outcomes kept in %s%s? This cannot be undone. [y/N] ",
                     rows.size(), dataDir.c_str(), kFileName);
        // The prompt ends without a newline, so a buffered stream could hold it back while fgets
        // already waits.
        std::fflush(out);
        char answer[16] = {};
        // Only the first character counts: "yes" agrees, while an empty line, a leading space or
        // end of input declines. Declining also returns 0.
        if (!std::fgets(answer, sizeof answer, in) || (answer[0] != 'y' && answer[0] != 'Y')) {
            std::fprintf(out, "Nothing forgotten.\n");
            return 0;
        }
    }
    Database::Result status;
    auto db = Database::openForWriting(dataDir + kFileName, status, why);
    if (!db || !db->forgetAll(why)) {
        std::fprintf(err, "tallyvox: cannot forget: %s\n", why.c_str());
        return 1;
    }
    std::fprintf(out, "All progress forgotten.\n");
    return 0;
}

// Returns the page's path, or an empty string when the rows cannot be read or the page cannot be
// written. In the browser build the path is returned too, though the page goes into a frame and
// not to a file.
std::string openReportPage(const std::string& dataDir, const std::string& lang, int64_t nowMs,
                           bool headless)
{
    if (Store* s = current()) s->flush(1000);  // the last answers in the page too
    std::vector<Row> rows;
    std::string why;
    const std::string path = dataDir + kPageName;
    if (!readRows(dataDir, rows, why)) {
        engine::log("progress: cannot read %s%s: %s", dataDir.c_str(), kFileName, why.c_str());
        return {};
    }
    const std::string today = localDateTime(nowMs).substr(0, 10);
#ifdef __EMSCRIPTEN__
    // A page over the game, with a close button, that can forget for real.
    (void)headless;
    // The page runs inside a frame, hence "parent": the name must match the function set on window
    // below.
    PageOptions over;
    over.forgetScript = "parent.tallyvoxForgetProgress()";
    over.closeButton = true;
    const std::string page = htmlPage(rows, today, textsFor(lang), over);
    EM_ASM(
        {
            var old = document.getElementById('tallyvox-report');
            if (old) old.remove();
            var f = document.createElement('iframe');
            f.id = 'tallyvox-report';
            f.title = 'Tallyvox';
            f.style.cssText = 'position:fixed;left:0;top:0;width:100%;height:100%;border:0;' +
                              'z-index:1000;background:#fffdf4';
            f.onload = function()
            {
                // The frame's document is there only once loaded, so the close button is hooked up
                // here.
                var close = f.contentDocument && f.contentDocument.getElementById('close');
                if (close) close.onclick = function()
                    {
                        f.remove();
                    };
            };
            window.tallyvoxForgetProgress = function() { Module['_tallyvox_forget_progress'](); };
            f.srcdoc = UTF8ToString($0);
            document.body.appendChild(f);
        },
        page.c_str());
    engine::log("progress: the report is shown over the game");
    return path;
#else
    if (!writeFile(path, htmlPage(rows, today, textsFor(lang)))) {
        engine::log("progress: cannot write %s", path.c_str());
        return {};
    }
    engine::log("progress: the report is %s", path.c_str());
    if (headless) return path;
    // WNOHANG keeps the game from freezing while an earlier opener is still running.
    if (g_opener > 0) waitpid(g_opener, nullptr, WNOHANG);
    // No shell: the path is one argument whatever it holds.
    std::vector<char*> argv = {const_cast<char*>("xdg-open"), const_cast<char*>(path.c_str()),
                               nullptr};
    // Returns an error number, not -1. After a failure the pid is unspecified, so it is zeroed to
    // keep waitpid off it; the path is still returned, as the page is already written.
    if (posix_spawnp(&g_opener, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) {
        g_opener = 0;
        engine::log("progress: cannot start xdg-open; open %s in a browser", path.c_str());
    }
    return path;
#endif
}

std::string openReportPageOfGame()
{
    // Without a director the page is in English and counts as headless: written, but no browser
    // started.
    engine::Director* d = engine::Director::getInstance();
    return openReportPage(engine::Files::writablePath(), d ? d->deviceLanguage() : "en",
                          engine::Clock::nowMs(), !d || d->isHeadless());
}

}  // namespace progress

#ifdef __EMSCRIPTEN__
// "Forget all progress" of the page over the game, asked again there first.
extern "C" EMSCRIPTEN_KEEPALIVE void tallyvox_forget_progress()
{
    // A failure is only logged. The page is built again either way, and the new frame replaces the
    // one that made this call.
    std::string why;
    if (progress::Store* s = progress::current(); !s || !s->forget(why))
        engine::log("progress: cannot forget: %s", why.c_str());
    progress::openReportPageOfGame();  // the page again, now empty
}
#endif
