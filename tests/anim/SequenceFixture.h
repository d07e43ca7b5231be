// SequenceFixture.h - the play field with a forced exercise, for tests that
// act an answer out: choose a digit, run to a step, read the sounds played.
#pragma once

#include "engine/Audio.h"
#include "sound/SoundCatalogue.h"
#include "tests/anim/FieldFixture.h"

#include <string>
#include <vector>

class SequenceTest : public FieldTest {
protected:
    // Into mode m (the real two-second change) with the sum a + b.
    void exercise(int mode, int a, int b)
    {
        HelloWorld& g = game();
        if (g.m_mode != mode) {
            press(g.m_btn_mode[mode]);
            ASSERT_TRUE(settle());
        }
        if (g.m_exercise_kind != 1) {
            press(g.m_btn_kind_sum);
            ASSERT_TRUE(settle());
        }
        g.m_a = a;
        g.m_b = b;
        g.m_right_answer = a + b;
        g.f_refresh_screen_after_animation();
        ASSERT_TRUE(frame());
        engine::Audio::clearLog();
    }

    // The finger on digit d and off again; the sequence starts next frame.
    void answer(int d)
    {
        press(game().m_btn_digit[d]);
        ASSERT_EQ(game().m_anim_step, -1);
    }

    void tip()
    {
        press(game().m_btn_tip);
        ASSERT_EQ(game().m_anim_step, -1);
    }

    // Frames until m_anim_step is `step`, at most ms of fake time.
    bool runToStep(int step, int64_t ms = 30000)
    {
        return runUntil([&] { return game().m_anim_step == step; }, static_cast<int>(ms / 16) + 1);
    }

    // A tap on the empty middle of the field (no button there while a
    // sequence runs): it hurries the sequence.
    void tapField()
    {
        const engine::Vec2 p = windowPoint(game().m_field_origin, 6.5f, 6.5f);
        tap(p.x, p.y);
    }

    // The sound ids whose files played since the log was cleared, in order.
    static std::vector<int> played()
    {
        std::vector<int> ids;
        for (const engine::Audio::LogEntry& e : engine::Audio::playLog()) {
            if (e.kind != engine::Audio::LogEntry::Play) continue;
            for (const sound::SoundEntry& s : sound::catalogue())
                if (e.file == s.file || (s.alt && e.file == s.alt)) {
                    ids.push_back(s.id);
                    break;
                }
        }
        return ids;
    }
    static bool playedSound(int id)
    {
        for (int p : played())
            if (p == id) return true;
        return false;
    }
    static int timesPlayed(int id)
    {
        int n = 0;
        for (int p : played()) n += p == id;
        return n;
    }
};
