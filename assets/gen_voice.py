"""Makes the spoken words of the game: res/voice/<lang>/<word>.mp3 for the words of
voice_words.tsv (0 to 9, "plus", "is"), spoken by espeak-ng (English by the best voice of
the recognition check), trimmed of silence, levelled like the effects and encoded to
mono MP3 at a low bitrate.

usage: gen_voice.py OUT_DIR                 every language with the shipped voices
       gen_voice.py --candidates            English with every candidate voice, each
                                            scored by voice_check's recognition test
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import loudness  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
WORDS_FILE = os.path.join(HERE, "voice_words.tsv")
WORDS = [str(n) for n in range(10)] + ["plus", "is"]

RATE = 44100
BITRATE = 48        # kbps, mono: speech needs far less than the effects' 96
TARGET_DB = -15.0   # loudest 50 ms, dBFS, as gen_sounds.py
PEAK_DB = -1.5      # before encoding; the decoded MP3 is checked against -1.0

# A clear, warm, unhurried voice: a female variant, slower than espeak's 175 words a
# minute, a little higher; f3 is the female variant pocketsphinx heard best in English
# (gen_voice.py --candidates). (variant, words a minute, pitch 0..99)
ESPEAK_VOICE = ("f3", 130, 62)

# English candidates for the recognition check; the shipped one is ENGLISH.
CANDIDATES = {
    "espeak-ng en-us (default m1, 175 wpm)": ("espeak", "en-us", 175, 50),
    "espeak-ng en-us+f1, 130 wpm, pitch 62": ("espeak", "en-us+f1", 130, 62),
    "espeak-ng en-us+f2, 130 wpm, pitch 62": ("espeak", "en-us+f2", 130, 62),
    "espeak-ng en-us+f3, 130 wpm, pitch 62": ("espeak", "en-us+f3", 130, 62),
    "espeak-ng en-us+f4, 130 wpm, pitch 62": ("espeak", "en-us+f4", 130, 62),
    "espeak-ng en-us+f5, 130 wpm, pitch 62": ("espeak", "en-us+f5", 130, 62),
    "espeak-ng en-us+Annie, 130 wpm, pitch 62": ("espeak", "en-us+Annie", 130, 62),
    "espeak-ng en-us+klatt4, 130 wpm, pitch 62": ("espeak", "en-us+klatt4", 130, 62),
    "festival cmu_us_slt_arctic_hts": ("festival", "cmu_us_slt_arctic_hts", 100, 0),
    "festival cmu_us_slt_arctic_hts, 90 % pace": ("festival", "cmu_us_slt_arctic_hts", 90, 0),
}
ENGLISH = "festival cmu_us_slt_arctic_hts, 90 % pace"


def read_words():
    """{lang: (espeak voice, {word: text})} in file order."""
    table = {}
    with open(WORDS_FILE, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#") or line.startswith("lang\t"):
                continue
            cols = line.split("\t")
            if len(cols) != 2 + len(WORDS):
                sys.exit("%s: %d columns in %r" % (WORDS_FILE, len(cols), cols[0]))
            table[cols[0]] = (cols[1], dict(zip(WORDS, cols[2:])))
    return table


def run(args, stdin=None):
    p = subprocess.run(args, input=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if p.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(args), p.stderr))


def speak(engine, voice, speed, pitch, text, out):
    """Raw speech of text into the WAV file out. For festival, speed is a percentage of
    the voice's own pace (sox's tempo keeps the pitch) and pitch is unused."""
    if engine == "festival":
        natural = out + ".natural.wav"
        run(["text2wave", "-eval", "(voice_%s)" % voice, "-o", natural], stdin=text)
        run(["sox", "-R", natural, out, "tempo", "-s", "%.2f" % (speed / 100.0)])
        os.remove(natural)
    else:
        run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-w", out, text])


def make(raw, mp3, title, tmp):
    """Trims, levels and encodes one raw recording."""
    cut, trimmed = os.path.join(tmp, "cut.wav"), os.path.join(tmp, "trim.wav")
    # Silence off both ends (-55 dB keeps the soft f and s), then 5 ms fades against clicks.
    run(["sox", "-R", raw, "-r", str(RATE), "-c", "1", "-b", "16", cut,
         "silence", "1", "0.01", "-55d", "reverse", "silence", "1", "0.01", "-55d", "reverse"])
    run(["sox", "-R", cut, trimmed, "fade", "t", "0.005", "-0", "0.02"])
    samples = loudness.read_wav(trimmed)
    gain = min(TARGET_DB - loudness.loudness_db(samples), PEAK_DB - loudness.peak_db(samples))
    level = os.path.join(tmp, "level.wav")
    for _ in range(4):
        run(["sox", "-R", trimmed, level, "gain", "%.2f" % gain])
        run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", str(BITRATE), "--resample", "44.1",
             "--tt", title, "--ta", "Tallyvox", level, mp3])
        peak = loudness.peak_db(loudness.decode_mp3(mp3, tmp))
        if peak <= -1.0:
            break
        gain -= peak + 1.05


def make_language(lang, engine, voice, speed, pitch, words, out_dir, tmp):
    os.makedirs(out_dir, exist_ok=True)
    raw = os.path.join(tmp, "raw.wav")
    for word in WORDS:
        speak(engine, voice, speed, pitch, words[word], raw)
        make(raw, os.path.join(out_dir, word + ".mp3"), "%s %s" % (lang, word), tmp)


def english_voice(name):
    engine, voice, speed, pitch = CANDIDATES[name]
    return engine, voice, speed, pitch


def main():
    table = read_words()
    if sys.argv[1:] == ["--candidates"]:
        import voice_check
        with tempfile.TemporaryDirectory() as tmp:
            for name in CANDIDATES:
                out = os.path.join(tmp, "voice", "en")
                shutil.rmtree(out, ignore_errors=True)
                make_language("en", *english_voice(name), table["en"][1], out, tmp)
                words, sums = voice_check.recognition(out, tmp)
                print("%-44s words %2d/12 (numbers %2d/10), sums %5.1f %% of words"
                      % (name, words[0], words[1], sums))
        return
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out_root = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        for lang, (espeak, words) in table.items():
            if lang == "en":
                make_language(lang, *english_voice(ENGLISH), words, os.path.join(out_root, lang), tmp)
            else:
                variant, speed, pitch = ESPEAK_VOICE
                make_language(lang, "espeak", espeak + "+" + variant, speed, pitch, words,
                              os.path.join(out_root, lang), tmp)
    print("%d languages x %d words written to %s" % (len(table), len(WORDS), out_root))


if __name__ == "__main__":
    main()
