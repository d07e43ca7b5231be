"""Level measures shared by the sound generator and tools/sound-report.

Loudness here is the level of the loudest 50 ms of a sound (RMS in dBFS): for
short effects it tracks what the ear notices better than a whole-file average,
which silence and decay pull down.
"""

import array
import math
import os
import subprocess
import wave

WINDOW_S = 0.05


def read_wav(path):
    """Mono float samples (-1..1) and the rate of a 16-bit WAV file."""
    with wave.open(path, "rb") as w:
        rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        data = w.readframes(w.getnframes())
    if width != 2:
        raise ValueError("%s: expected 16-bit samples" % path)
    pcm = array.array("h", data)
    if channels > 1:
        pcm = array.array("h", (sum(pcm[i:i + channels]) // channels for i in range(0, len(pcm), channels)))
    return [x / 32768.0 for x in pcm], rate


def decode_mp3(path, tmp):
    out = os.path.join(tmp, "decoded.wav")
    subprocess.run(["lame", "--quiet", "--decode", path, out], check=True)
    return read_wav(out)


def db(x):
    return 20 * math.log10(x) if x > 0 else -120.0


def peak_db(sound):
    samples, _ = sound
    return db(max((abs(x) for x in samples), default=0.0))


def loudness_db(sound):
    samples, rate = sound
    n = max(1, int(rate * WINDOW_S))
    hop = max(1, n // 4)
    best = 0.0
    acc = [0.0]
    for x in samples:
        acc.append(acc[-1] + x * x)
    for i in range(0, max(1, len(samples) - n + 1), hop):
        e = (acc[min(i + n, len(samples))] - acc[i]) / n
        best = max(best, e)
    return db(math.sqrt(best))


def duration_s(sound):
    samples, rate = sound
    return len(samples) / float(rate)
