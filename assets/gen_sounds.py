"""Makes every sound of the game: sox synthesis (and espeak-ng for the dog), mixed, levelled
and encoded to MP3 with lame.

Each sound is a list of layers; a layer is (start time in seconds, sox synth arguments and
effects). The mix is levelled to one loudness (the loudest 50 ms, see loudness.py) with
the peak kept at or below -1 dBFS, so that no sound is much louder than another.

usage: gen_sounds.py OUT_DIR
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import loudness  # noqa: E402

RATE = 44100
TARGET_DB = -15.0   # loudest 50 ms, dBFS
PEAK_DB = -1.5      # before encoding; the decoded MP3 is checked against -1.0


def note(name):
    """Frequency of a note name such as C5, F#4, Bb3."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    n = steps[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        n += 1
        rest = rest[1:]
    elif rest[0] == "b":
        n -= 1
        rest = rest[1:]
    return 440.0 * 2 ** ((n + 12 * (int(rest) - 4)) / 12.0)


# ---- building blocks (sox synth argument strings) ----

def bell(f, d=0.6, v=0.5):
    return "synth %g sine %g sine mix %g sine mix %g fade l 0.002 %g %g vol %g" % (
        d, f, f * 2.0, f * 3.01, d, d - 0.004, v)


def mallet(f, d=0.35, v=0.6):
    # Marimba-like: a sine with a short wooden knock on top.
    return "synth %g sine %g sine mix %g fade l 0.001 %g %g vol %g" % (d, f, f * 4.0, d, d - 0.003, v)


def pluck(f, d=0.5, v=0.7):
    return "synth %g pluck %g lowpass 5000 fade l 0 %g %g vol %g" % (d, f, d, d * 0.7, v)


def blip(f1, f2, d=0.12, v=0.6, kind="sine"):
    return "synth %g %s %g:%g fade q 0.004 %g %g vol %g" % (d, kind, f1, f2, d, d * 0.6, v)


def whir(f1, f2, d=0.5, v=0.5):
    # A small motor: a buzzy tone with a rattle, softened.
    return ("synth %g sawtooth %g:%g sine amod 30 60 lowpass 700 fade q 0.04 %g 0.08 vol %g"
            % (d, f1, f2, d, v))


def swoosh(f_lo, f_hi, d, v=0.8, up=True):
    # Noise through a moving band: the centre glides from f_lo to f_hi (or back).
    f1, f2 = (f_lo, f_hi) if up else (f_hi, f_lo)
    return ("synth %g pinknoise sine amod %g:%g 100 highpass %g lowpass %g fade q %g %g %g vol %g"
            % (d, f1 / 20.0, f2 / 20.0, min(f1, f2) * 0.5, max(f1, f2) * 2, d * 0.3, d, d * 0.55, v))


def knock(f=180, d=0.12, v=0.8):
    return "synth %g sine %g:%g fade l 0 %g %g vol %g" % (d, f * 1.6, f, d, d - 0.01, v)


def click(f=1800, d=0.05, v=0.5):
    return ("synth %g sine %g sine mix %g fade l 0 %g %g vol %g"
            % (d, f, f * 1.5, d, d - 0.004, v))


def rattle(d=0.5, v=0.6):
    return ("synth %g brownnoise sine amod 16 100 lowpass 900 highpass 120 fade q 0.05 %g 0.1 vol %g"
            % (d, d, v))


def sparkle(start, notes, step=0.06, d=0.35, v=0.35):
    return [(start + i * step, bell(note(n), d, v)) for i, n in enumerate(notes)]


def seq(start, notes, step, maker, **kw):
    return [(start + i * step, maker(note(n), **kw)) for i, n in enumerate(notes)]


def voice(text, pitch, speed, variant, effects, v=1.0):
    return ("@espeak", text, pitch, speed, variant, effects, v)


# ---- the catalogue ----

M0 = "__snd__mode_0____"
SOUNDS = {
    # pad, balls, press and digits of modes 0 to 2
    M0 + "010__pad_goes_to_pos": [(0, whir(110, 150, 0.6)), (0.55, knock(160, 0.1, 0.6))],
    M0 + "020__ball_goes_to_fall_pos": [(0, rattle(0.45)), (0, blip(500, 420, 0.45, 0.15, "triangle"))],
    M0 + "030__ball_falls_down": [(0, blip(1100, 380, 0.22, 0.35)), (0.2, knock(150, 0.14, 0.9))],
    M0 + "040__press_pushes_ball_right": [(0, click(900, 0.05, 0.5)), (0.02, whir(90, 130, 0.4))],
    M0 + "050__press_pushes_ball_right_short_then_back_preventing_digit_fall_down":
        [(0, whir(90, 140, 0.22)), (0.22, whir(140, 90, 0.25)), (0.2, click(1200, 0.04, 0.4))],
    M0 + "060__press_goes_back_to_left": [(0, whir(140, 90, 0.45))],
    "__snd__mode_01___065__digit_falls_down": [(0, blip(1300, 420, 0.3, 0.3, "triangle")),
                                             (0.28, knock(120, 0.15, 0.9))],
    M0 + "070__press_rises": [(0, whir(80, 170, 0.5))],
    M0 + "080__tips_mode_selected_next_digit_color": sparkle(0, ["E6", "B6"], 0.07, 0.45, 0.4),
    M0 + "090__digit_goes_back_from_pad_to_its_pos": [(0, swoosh(600, 2400, 0.3, 0.9, False))],
    M0 + "110__pad_goes_1_step_right": [(0, click(1500, 0.04, 0.45)), (0.01, whir(120, 140, 0.14, 0.4))],
    M0 + "100__pad_goes_1_step_up": [(0, blip(500, 760, 0.13, 0.5, "triangle")), (0, click(2000, 0.03, 0.3))],
    "__snd__mode_01___120__pad_changes_color_to_white": sparkle(0, ["C6", "E6", "G6", "C7"], 0.06, 0.4, 0.3),
    "__snd__mode_01___130__balls_flyes_right_up": [(0, swoosh(400, 3000, 0.5, 0.9))],
    "__snd__mode_01___140__digit_flyes_up_to_end_pos": [(0, blip(520, 1250, 0.4, 0.3, "triangle")),
                                                      (0, swoosh(500, 2500, 0.4, 0.5))],
    "__snd__mode_012__150__balls_flyes_up_to_end_pos": [(0, swoosh(500, 3500, 0.55, 0.9))]
        + sparkle(0.35, ["G6", "C7"], 0.06, 0.3, 0.25),
    "__snd__mode_012__160__ball_changes_its_color_to_gray": [(0, blip(700, 330, 0.14, 0.6))],
    "__snd__mode_01___170__ball_appears_after_gray_The_end_1": [(0, bell(note("C6"), 0.6, 0.45))],
    "__snd__mode_01___170__ball_appears_after_gray_The_end_2": [(0, bell(note("E6"), 0.6, 0.45))],
    "__snd__mode_12___010__balls_goes_to_fall_pos": [(0, rattle(0.6)), (0.1, rattle(0.45, 0.4))],
    "__snd__mode_1____020__selected_digit_color_by_tip": sparkle(0, ["G6", "D7"], 0.07, 0.45, 0.4),
    "__snd__mode_1____030__press_pushes_left": [(0, click(900, 0.05, 0.5)), (0.02, whir(95, 135, 0.5))],
    "__snd__mode_1____040__balls_been_pushed_by_press": [(t, click(f, 0.05, 0.5)) for t, f in
                                                        ((0, 1400), (0.09, 1250), (0.17, 1500), (0.26, 1320),
                                                         (0.33, 1450))] + [(0, rattle(0.45, 0.5))],
    "__snd__mode_1____050__balls_falls_down": [(0, blip(1000, 350, 0.3, 0.25))]
        + [(0.25 + i * 0.07, knock(140 + 15 * i, 0.12, 0.7)) for i in range(4)],
    "__snd__mode_1____053__balls_hits": [(0, click(1300, 0.07, 0.7)), (0.06, click(1150, 0.07, 0.6))],
    "__snd__mode_1____055__balls_springs_out": [(0, "synth 0.4 sine 300:700 sine fmod 18 fade l 0 0.4 0.3 vol 0.5")],
    "__snd__mode_1____060__digit_pushed_on_pad": [(0, knock(200, 0.16, 0.9)), (0, click(700, 0.05, 0.4))],
    "__snd__mode_1____080__press_goes_back_to_right": [(0, whir(135, 90, 0.45))],
    "__snd__mode_2____020__balls_falls_down_before_fist_line": [(i * 0.08, knock(170 + 12 * i, 0.12, 0.7))
                                                              for i in range(6)],
    "__snd__mode_2____030__last_ball_jumps_up": [(0, "synth 0.35 sine 280:950 sine fmod 14 fade l 0 0.35 0.2 vol 0.45")],
    "__snd__mode_2____040__last_ball_hits__good": [(0, knock(160, 0.1, 0.6))]
        + seq(0.04, ["E5", "C6"], 0.1, mallet, d=0.4, v=0.6),
    "__snd__mode_2____050__last_ball_hits__bad": [(0, knock(140, 0.14, 0.8)),
                                                (0.08, blip(330, 220, 0.3, 0.45, "triangle"))],
    "__snd__mode_2____065__digit_changes_color_to_proper": [(0, bell(note("A5"), 0.5, 0.4)),
                                                            (0.08, bell(note("E6"), 0.45, 0.3))],
    "t": [(0, click(1600, 0.06, 0.6)), (0, knock(520, 0.14, 0.6))],
    "t0": [(0, mallet(note("C5"), 0.35))],
    "t1": [(0, mallet(note("E5"), 0.35))],
    "t2": [(0, mallet(note("G5"), 0.35))],
    # screens, buttons and the photo
    # The share saved its picture: a camera's shutter, two quick clacks around a breath of noise.
    "__snd__camera_shutter": [(0, click(2600, 0.02, 0.6)), (0, knock(700, 0.04, 0.5)),
                              (0.01, "synth 0.07 whitenoise highpass 1800 lowpass 7000 "
                                     "fade q 0.002 0.07 0.05 vol 0.35"),
                              (0.08, click(2000, 0.025, 0.55)), (0.08, knock(500, 0.05, 0.5))],
    "__snd__ticking": [(t, click(f, 0.05, 0.6)) for t, f in ((0, 1800), (0.3, 1300), (0.6, 1800), (0.9, 1300))],
    "__snd__Statistics_show_bgn": [(0, swoosh(400, 2600, 0.4, 0.8))] + sparkle(0.3, ["C6", "G6"], 0.06, 0.35, 0.3),
    "__snd__Statistics_hide_bgn": [(0, swoosh(400, 2600, 0.4, 0.8, False)), (0.3, knock(200, 0.1, 0.4))],
    "__snd__Statistics_clean_choosen": [(0, "synth 0.5 whitenoise sine amod 9 100 highpass 2500 lowpass 8000 "
                                            "fade q 0.05 0.5 0.2 vol 0.5"), (0.45, knock(220, 0.1, 0.4))],
    "__snd__mode_changes_to_0": seq(0, ["C5", "E5"], 0.09, mallet),
    "__snd__mode_changes_to_1": seq(0, ["D5", "F#5"], 0.09, mallet),
    "__snd__mode_changes_to_2": seq(0, ["E5", "G#5", "B5"], 0.08, mallet),
    "__snd__mode_changes_from_2_to_01": seq(0, ["B5", "G#5", "E5"], 0.08, mallet),
    "__snd__mode_changes_to_3": seq(0, ["F5", "A5", "C6"], 0.08, mallet),
    "__snd__mode_changes_to_4": seq(0, ["G5", "D6", "B5", "G6"], 0.07, mallet),
    "__snd__click_on_Equal": [(0, blip(900, 1400, 0.07, 0.6)), (0, click(2200, 0.03, 0.3))],
    "__snd__click_on_Arrow": [(0, blip(1400, 900, 0.07, 0.6)), (0, click(1700, 0.03, 0.3))],
    "__snd__bonus_color_touch__get": sparkle(0, ["C6", "E6", "G6", "C7", "E7"], 0.06, 0.4, 0.3),
    "__snd__bonus_color_touch__lost_used": [(0, swoosh(800, 3000, 0.35, 0.6, False))]
        + sparkle(0.05, ["G6", "E6", "C6"], 0.07, 0.3, 0.3),
    "__snd__bonus_color_move___get": [(0, swoosh(600, 3000, 0.35, 0.5))]
        + sparkle(0.1, ["D6", "F#6", "A6", "D7"], 0.06, 0.4, 0.3),
    "__snd__bonus_color_move___lost_used": [(0, swoosh(600, 3200, 0.45, 0.8, False))]
        + sparkle(0.1, ["A6", "D6"], 0.08, 0.3, 0.25),
    # results
    "__snd__mode_012__010__on_win__long": seq(0, ["C5", "E5", "G5", "C6"], 0.12, pluck, d=0.6, v=0.6)
        + [(0.5, bell(note("C6"), 1.8, 0.35)), (0.5, bell(note("E6"), 1.8, 0.25)), (0.5, bell(note("G6"), 1.8, 0.2))]
        + sparkle(0.9, ["C7", "G6", "E7", "C7", "G7"], 0.12, 0.5, 0.15),
    "__snd__mode_012__010__on_loose__long1": [(0, "synth 0.5 triangle %g tremolo 6 40 fade q 0.02 0.5 0.2 vol 0.5" % note("G4")),
                                             (0.5, "synth 0.5 triangle %g tremolo 6 40 fade q 0.02 0.5 0.2 vol 0.5" % note("F#4")),
                                             (1.0, "synth 1.0 triangle %g:%g tremolo 5 50 fade q 0.02 1.0 0.6 vol 0.5" % (note("F4"), note("E4")))],
    "__snd__mode_012__010__on_loose__long2": seq(0, ["E4", "D4", "C4"], 0.42, pluck, d=0.9, v=0.8)
        + [(1.26, "synth 0.8 sine %g sine mix %g fade l 0.01 0.8 0.7 vol 0.25" % (note("C4"), note("G4")))],
    "__snd__mode_34___010__on_win": seq(0, ["G5", "C6"], 0.11, mallet, d=0.45, v=0.6) + [(0.11, bell(note("C7"), 0.5, 0.15))],
    "__snd__mode_34___010__on_loose": seq(0, ["D4", "A3"], 0.16, mallet, d=0.35, v=0.7),
    "__snd__new_game_switched_to_digit": [(0, swoosh(500, 2000, 0.25, 0.7, False)), (0.15, blip(900, 600, 0.1, 0.4))],
    "__snd__new_game_selected_digit": [(0, mallet(note("A5"), 0.3))],
    "__snd__new_game_switched_to_sum": [(0, swoosh(500, 2000, 0.25, 0.7)), (0.15, blip(600, 900, 0.1, 0.4))],
    "__snd__new_game_selected_sum": seq(0, ["A5", "E6"], 0.08, mallet, d=0.3),
    "__snd__digit_some_choosed": [(0, blip(600, 1100, 0.09, 0.6)), (0, click(2400, 0.03, 0.25))],
    "__snd__falling_boxes_sound": [(i * 0.18, blip(1600 - 90 * i, 700 - 40 * i, 0.5, 0.18, "triangle")) for i in range(5)]
        + [(0.2 + i * 0.22, "synth 0.3 sine 2637 sine mix 3520 sine amod 28 100 fade l 0 0.3 0.25 vol 0.2")
           for i in range(6)]
        + [(1.4 + i * 0.12, knock(150 + 20 * i, 0.12, 0.5)) for i in range(3)],
    "__snd__the_game_very_start": seq(0, ["C5", "E5", "G5"], 0.13, pluck, d=0.5, v=0.6)
        + [(0.39, bell(note("C6"), 1.1, 0.4)), (0.39, bell(note("G5"), 1.1, 0.25))]
        + sparkle(0.6, ["E7", "G7"], 0.08, 0.4, 0.12),
    # the dog laughing and sneezing
    "smex1": [(0, voice("ha ha ha ha", 90, 260, "f3", "pitch 500 highpass 200"))],
    "smex2": [(0, voice("hee hee hee hee", 95, 280, "f4", "pitch 400 highpass 200"))],
    "4ix1": [(0, voice("ah, ah, ah-choo!", 80, 170, "m3", "pitch 450 highpass 150"))],
    "4ix2": [(0, voice("hah, hah, tchoo!", 85, 190, "f2", "pitch 500 highpass 150"))],
}


def run(args):
    p = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if p.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(args), p.stderr))


def render_layer(i, start, spec, tmp):
    out = os.path.join(tmp, "layer%02d.wav" % i)
    if isinstance(spec, tuple) and spec[0] == "@espeak":
        _, text, pitch, speed, variant, effects, v = spec
        raw = os.path.join(tmp, "voice%02d.wav" % i)
        run(["espeak-ng", "-v", "en+" + variant, "-p", str(pitch), "-s", str(speed), "-w", raw, text])
        run(["sox", "-R", raw, "-r", str(RATE), "-c", "1", "-b", "16", out]
            + effects.split() + ["vol", str(v), "pad", str(start)])
    else:
        run(["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", out] + spec.split()
            + ["pad", str(start)])
    return out


def make(name, layers, out_dir, tmp):
    files = [render_layer(i, s, spec, tmp) for i, (s, spec) in enumerate(layers)]
    mix = os.path.join(tmp, "mix.wav")
    if len(files) == 1:
        run(["sox", "-R", files[0], mix])
    else:
        run(["sox", "-R", "-m"] + files + [mix])
    trimmed = os.path.join(tmp, "trim.wav")
    # Clean tail, and a 5 ms fade-in so nothing starts with a click.
    tail = os.path.join(tmp, "tail.wav")
    run(["sox", "-R", mix, tail, "reverse", "silence", "1", "0.005", "-70d", "reverse"])
    run(["sox", "-R", tail, trimmed, "fade", "t", "0.005", "-0", "0.02"])
    samples = loudness.read_wav(trimmed)
    gain = TARGET_DB - loudness.loudness_db(samples)
    gain = min(gain, PEAK_DB - loudness.peak_db(samples))
    level = os.path.join(tmp, "level.wav")
    mp3 = os.path.join(out_dir, name + ".mp3")
    for _ in range(4):
        run(["sox", "-R", trimmed, level, "gain", "%.2f" % gain])
        run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "96", "--resample", "44.1",
             "--tt", name, "--ta", "Tallyvox", level, mp3])
        peak = loudness.peak_db(loudness.decode_mp3(mp3, tmp))
        if peak <= -1.0:
            break
        gain -= peak + 1.05
    for f in files:
        os.remove(f)


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name in sorted(SOUNDS):
            make(name, SOUNDS[name], out_dir, tmp)
    print("%d sounds written to %s" % (len(SOUNDS), out_dir))


if __name__ == "__main__":
    main()
