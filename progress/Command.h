// Command.h - the report outside the game's frames: the command line
// (tallyvox --progress, --forget-progress) and the page the grown-up gate
// writes and opens.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace progress {

// The language of the report when none is named: the desktop's (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG), else English.
std::string desktopLanguage();

// tallyvox --progress: the table by day and the sentences to out; the page
// into htmlFile too unless it is empty. today as "YYYY-MM-DD". 0, or 1 with
// the reason on err.
int printReport(const std::string& dataDir, const std::string& htmlFile, const std::string& lang,
                const std::string& today, std::FILE* out, std::FILE* err);

// tallyvox --forget-progress: deletes every kept row. With ask, a question
// on in first ("y" deletes). 0, or 1 with the reason on err.
int forgetProgress(const std::string& dataDir, bool ask, std::FILE* in, std::FILE* out,
                   std::FILE* err);

// The gate: writes dataDir + "progress.html" from what the running game's
// store holds (written first), logs its path and, unless headless, opens it
// in the desktop's browser (xdg-open). The page's path, or empty (one log
// line) when it could not be written.
std::string openReportPage(const std::string& dataDir, const std::string& lang, int64_t nowMs,
                           bool headless);

// The same for the running game: its data folder, language and clock.
std::string openReportPageOfGame();

inline constexpr const char* kPageName = "progress.html";

}  // namespace progress
