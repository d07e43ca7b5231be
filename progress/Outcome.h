// Outcome.h - one ended exercise as the progress store keeps it.
#pragma once

#include <cstdint>
#include <string>

namespace progress {

enum OutcomeKind { kRight = 1, kWrong = 2, kTip = 3, kAbandoned = 4 };

// What the game hands over when the statistics record counts an outcome.
struct Outcome {
    int64_t clockMs = 0;  // the game's clock when it ended, ms since 1970
    int mode = 0;         // the mode it was shown in, 0..4
    int kind = 0;         // 0 the digit exercise (a is 0), 1 the sum exercise
    int a = 0, b = 0;
    int rightAnswer = 0;
    int chosenAnswer = 0;  // the digit chosen; kept for right and wrong answers only
    int outcome = kRight;  // OutcomeKind
    int32_t ms = 0;        // time spent on the exercise
    float speed = 1.0f;    // the speed factor in force (larger is slower)
};

// A stored outcome: the row's id and its local date and time as written.
struct Row {
    int64_t id = 0;
    std::string at;  // "2024-01-01 09:30:05", local time
    Outcome o;
    bool hasChosen = false;  // false: NULL (a tip or an abandoned exercise)
};

// "YYYY-MM-DD HH:MM:SS" of ms since 1970 in local time.
std::string localDateTime(int64_t ms);

}  // namespace progress
