// StatsRecord.cpp - counting and timing how every exercise ended.
//
// One row per mode and exercise kind (kind + 2 * mode) holds the time
// spent and the number of right, wrong, tipped and abandoned exercises.
// Right and wrong answers also feed the two counters that raise the
// difficulty of new exercises. The record lives in memory only; the
// progress store keeps a copy of each outcome for the parents' report.
#include "game/HelloWorld.h"

#include "engine/Clock.h"
#include "progress/Store.h"

#include <cstdint>

namespace {

enum Outcome { kRight = 1, kWrong = 2, kTip = 3, kAbandoned = 4 };
constexpr int kCountColumns = 5;  // column of the count of outcome 0 (all)

// The cells are 32-bit ms counts that may wrap after ~24.8 days of play;
// wrap them explicitly instead of overflowing a signed int.
void add_wrapping(int32_t& cell, int32_t v)
{
    cell = static_cast<int32_t>(static_cast<uint32_t>(cell) + static_cast<uint32_t>(v));
}

}  // namespace

void HelloWorld::f_update_Statistics(bool abandoned)
{
    const int m = m_shown_mode;
    const int k = m_exercise_kind;

    int outcome;
    if (abandoned) {
        outcome = kAbandoned;
    } else if (m_tip_shown) {
        outcome = kTip;
    } else {
        if (m_stats_recorded == 0) {
            m_stats_recorded = 1;
            f_fix_AdStarStat_icon();
        }
        outcome = m_chosen_answer == m_right_answer ? kRight : kWrong;
    }

    // Low 32 bits on both sides, so a clock that wraps them still measures.
    const int64_t now = engine::Clock::nowMs();
    const int32_t elapsed =
        static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(m_stats_time_mark));
    m_stats_time_mark = now;

    // Tips and abandons count only once the child has answered something.
    if ((outcome == kTip || outcome == kAbandoned) && m_stats_recorded == 0) return;
    if (m < 0 || m > 4 || k < 0 || k > 1) return;
    // Kept across runs too, for the parents' report.
    progress::record(
        {now, m, k, m_a, m_b, m_right_answer, m_chosen_answer, outcome, elapsed, m_speed_factor});

    int32_t* row = m_stats_table[k + 2 * m];
    add_wrapping(row[kCountColumns], 1);
    add_wrapping(row[0], elapsed);
    add_wrapping(row[kCountColumns + outcome], 1);
    add_wrapping(row[outcome], elapsed);
    if (outcome == kRight || outcome == kWrong) add_wrapping(m_answer_count, 1);
    if (outcome == kRight) add_wrapping(m_answer_points, m + 1);
}

void HelloWorld::f_clean_Statistics()
{
    m_stats_recorded = 0;
    f_fix_AdStarStat_icon();
    m_stats_time_mark = engine::Clock::nowMs();
    m_answer_count = 0;
    m_answer_points = 0;
    for (auto& row : m_stats_table)
        for (int32_t& cell : row) cell = 0;
    m_stats_total_time = 0;
    m_stats_total_count = 0;
    m_stats_total_right = 0;
}
