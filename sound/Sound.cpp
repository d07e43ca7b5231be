// Sound.cpp - playing sound effects by id.
//
// f_playSound looks the id up in the catalogue (SoundCatalogue.h), cuts the
// previous sound of its group (and the few neighbours a press or a flight
// silences), plays the file once and remembers its audio id in the group's
// slot. Also here: group stops, the mode-change sound, the start-up preload
// step, the sound button and its speaker icon.
#include "game/HelloWorld.h"
#include "scene/SceneNodes.h"  // makeIcon

#include "engine/Audio.h"
#include "engine/Settings.h"
#include "sound/SoundCatalogue.h"

#include <cstdlib>
#include <string>

namespace {

// Groups a new sound cuts besides its own.
constexpr int kGroupPad = 11;       // the pad; a push of the press (id 40) cuts it
constexpr int kGroupBalls = 12;     // balls and pad; every press sound cuts it
constexpr int kGroupPress = 13;     // the press
constexpr int kGroupFlyRight = 31;  // balls flying right; balls flying up (id 150) cut it

}  // namespace

void HelloWorld::f_playSound(int id)
{
    if (id == 0 || m_sound_on == 0) return;
    const sound::SoundEntry* e = sound::findSound(id);
    if (!e) return;

    std::string file = e->file;
    if (e->pick == sound::Pick::Rotate) {
        int turn = m_digit_color_sound_turn;
        if (turn < 0 || turn > 2) turn = 0;
        file = sound::kRotationFiles[turn];
        m_digit_color_sound_turn = (turn + 1) % 3;
    } else if (e->pick == sound::Pick::Random) {
        if (std::rand() % 2 != 0) file = e->alt;
    }

    f_stop_Sound_group(e->group);
    if (e->group == kGroupPress) f_stop_Sound_group(kGroupBalls);
    if (id == 150) f_stop_Sound_group(kGroupFlyRight);
    if (id == 40) f_stop_Sound_group(kGroupPad);

    m_sound_group_ids[e->group] = engine::Audio::play(file, 1.0f);
}

void HelloWorld::f_stop_Sound_group(int group)
{
    auto stop = [this](int g) {
        if (m_sound_group_ids[g] == 0) return;
        engine::Audio::stop(m_sound_group_ids[g]);
        m_sound_group_ids[g] = 0;
    };
    if (group < 0 || group >= sound::kGroupCount) return;
    if (group != 0) {
        stop(group);
    } else if (m_touch_began) {
        // A new touch cuts everything at once, answer screens and bonuses too.
        engine::Audio::stopAll();
    } else {
        for (int g = 0; g < sound::kSceneGroups; ++g) stop(g);
    }
}

void HelloWorld::f_playModeChangeSound()
{
    if ((m_mode == 0 || m_mode == 1) && m_shown_mode == 2) {
        f_playSound(8025);
    } else if (m_mode >= 0 && m_mode <= 4) {
        f_playSound(8000 + 10 * m_mode);
    }
}

void HelloWorld::f_preloadSounds()
{
    if (m_preload_step < 0 || m_preload_step >= sound::kPreloadSteps) {
        m_preload_step = 999;  // tells start-up that preloading is over
        return;
    }
    const std::string file = sound::preloadFile(m_preload_step);
    if (!file.empty()) engine::Audio::preload(file);
}

void HelloWorld::f_btn_Sound_selected()
{
    const bool was_on = m_sound_on != 0;
    m_sound_on = was_on ? 0 : 1;
    if (was_on) {
        engine::Audio::stopAll();
        engine::Audio::stopVoice();
    }
    engine::Settings& settings = engine::Settings::instance();
    settings.setBool("sound", m_sound_on == 1);
    settings.flush();
    f_fix_sound_icon();
}

void HelloWorld::f_fix_sound_icon()
{
    const char* image = m_sound_on != 0 ? "speaker.png" : "speaker_no.png";
    if (m_speaker_icon) {
        m_speaker_icon->setImage(image);
        return;
    }
    m_speaker_icon = scene::makeIcon(image, this, 190, m_ui_scale, m_btn_sound.get());
}
