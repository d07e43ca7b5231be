"""Checks the spoken words in res/voice: every clip of every language decodes, lasts 0.15
to 1.2 s, peaks at or below -1 dBFS and is within 3 dB of the effects' loudness (the
median of res/mp3, measured as tools/sound-report does). For English, pocketsphinx
(pocketsphinx-en-us) must hear each clip as its own word, with a grammar of the twelve
words; it also listens to every sum said as the game joins it ("three plus four is
seven"), which is reported, not required.

usage: voice_check.py RES_DIR
exit status: 0 good, 1 a clip fails, 77 the tools are missing (the reason on stdout)
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import loudness  # noqa: E402

WORDS = [str(n) for n in range(10)] + ["plus", "is"]
ENGLISH = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "plus", "is"]
GAP_S = 0.12  # between joined words, as the game joins them (sound/Voice.cpp)
MIN_S, MAX_S = 0.15, 1.2
PEAK_DB = -1.0
SPREAD_DB = 3.0
MODEL = "/usr/share/pocketsphinx/model/en-us"  # pocketsphinx-en-us


def languages():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "voice_words.tsv"), encoding="utf-8") as f:
        return [line.split("\t")[0] for line in f
                if line.strip() and not line.startswith("#") and not line.startswith("lang\t")]


def effects_loudness(res, tmp):
    mp3 = os.path.join(res, "mp3")
    louds = [loudness.loudness_db(loudness.decode_mp3(os.path.join(mp3, n), tmp))
             for n in sorted(os.listdir(mp3)) if n.endswith(".mp3")]
    return statistics.median(louds)


def can_recognise():
    return shutil.which("pocketsphinx_continuous") and os.path.isdir(os.path.join(MODEL, "en-us"))


def _sox(args):
    subprocess.run(["sox", "-R"] + args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def _hear(wav16, grammar):
    p = subprocess.run(["pocketsphinx_continuous", "-infile", wav16, "-jsgf", grammar, "-hmm", os.path.join(MODEL, "en-us"),
                        "-dict", os.path.join(MODEL, "cmudict-en-us.dict"), "-logfn", os.devnull],
                       capture_output=True, text=True)
    return p.stdout.split()


def _decoded16(wavs, tmp, name):
    """Decoded clips joined with the game's gap, padded, at pocketsphinx's 16 kHz."""
    gap = os.path.join(tmp, "gap.wav")
    if not os.path.exists(gap):
        _sox(["-n", "-r", "44100", "-c", "1", "-b", "16", gap, "trim", "0", str(GAP_S)])
    parts = []
    for i, wav in enumerate(wavs):
        parts += [wav] if i == 0 else [gap, wav]
    out = os.path.join(tmp, name + "16.wav")
    _sox(parts + ["-r", "16000", "-c", "1", "-b", "16", out, "pad", "0.3", "0.3"])
    return out


def recognition(en_dir, tmp):
    """((words heard right of 12, numbers heard right of 10), % of words heard right in
    every sum a + b = c up to 9) for the English clips in en_dir."""
    word_g = os.path.join(tmp, "word.jsgf")
    with open(word_g, "w") as f:
        f.write("#JSGF V1.0;\ngrammar word;\npublic <w> = %s;\n" % " | ".join(ENGLISH))
    sum_g = os.path.join(tmp, "sum.jsgf")
    with open(sum_g, "w") as f:
        f.write("#JSGF V1.0;\ngrammar sum;\n<w> = %s;\npublic <s> = <w>+;\n" % " | ".join(ENGLISH))
    wav = {}
    for word in WORDS:
        wav[word] = os.path.join(tmp, "word_%s.wav" % word)
        subprocess.run(["lame", "--quiet", "--decode", os.path.join(en_dir, word + ".mp3"), wav[word]], check=True)
    heard = []
    for word, text in zip(WORDS, ENGLISH):
        got = _hear(_decoded16([wav[word]], tmp, "w"), word_g)
        heard.append(got == [text])
    right = total = 0
    for a in range(1, 9):
        for b in range(1, 10 - a):
            said = [str(a), "plus", str(b), "is", str(a + b)]
            want = [ENGLISH[WORDS.index(w)] for w in said]
            got = _hear(_decoded16([wav[w] for w in said], tmp, "s"), sum_g)
            right += sum(1 for i, w in enumerate(want) if i < len(got) and got[i] == w)
            total += len(want)
    return (sum(heard), sum(heard[:10])), 100.0 * right / total


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    res = sys.argv[1]
    for tool in ("lame", "sox"):
        if not shutil.which(tool):
            print("skipped: %s is not installed (tools/install-deps installs it)" % tool)
            sys.exit(77)
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        reference = effects_loudness(res, tmp)
        lo, hi = reference - SPREAD_DB, reference + SPREAD_DB
        count = 0
        for lang in languages():
            for word in WORDS:
                clip = "%s/%s" % (lang, word)
                path = os.path.join(res, "voice", lang, word + ".mp3")
                if not os.path.isfile(path):
                    failures.append("%s: missing" % clip)
                    continue
                try:
                    s = loudness.decode_mp3(path, tmp)
                except subprocess.CalledProcessError:
                    failures.append("%s: does not decode" % clip)
                    continue
                d, p, l = loudness.duration_s(s), loudness.peak_db(s), loudness.loudness_db(s)
                if not MIN_S <= d <= MAX_S:
                    failures.append("%s: lasts %.2f s" % (clip, d))
                if p > PEAK_DB:
                    failures.append("%s: peaks at %.2f dBFS" % (clip, p))
                if not lo <= l <= hi:
                    failures.append("%s: loudness %.2f dBFS, the effects' %.2f" % (clip, l, reference))
                count += 1
        print("%d clips checked; effects' loudness %.2f dBFS" % (count, reference))
        if can_recognise():
            (words, numbers), sums = recognition(os.path.join(res, "voice", "en"), tmp)
            print("English recognition: words %d/12 (numbers %d/10), sums %.1f %% of words"
                  % (words, numbers, sums))
            if numbers < 10:
                failures.append("en: pocketsphinx heard %d of the 10 numbers right" % numbers)
        else:
            print("English recognition skipped: pocketsphinx or pocketsphinx-en-us is not installed")
    for f in failures:
        print("FAIL " + f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
