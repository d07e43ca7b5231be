"""What tools/monkey and tools/break-resources share: the executable to run,
its headless environment and the signs of a sanitizer report."""
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "UndefinedBehaviorSanitizer", "AddressSanitizer:")


def default_exe():
    """The sanitizer build's game when there is one, else the test or release build's."""
    for build in ("asan", "test", "release"):
        exe = os.path.join(ROOT, "build", build, "tallyvox")
        if os.access(exe, os.X_OK):
            return exe
    return None


def env():
    """Headless drivers, leak checks and stack traces for the sanitizers."""
    e = dict(os.environ)
    e.update(SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software")
    e.setdefault("ASAN_OPTIONS", "detect_leaks=1")
    e.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
    return e


def sanitizer_line(err):
    """The first line of a sanitizer report in stderr, or None."""
    for line in err.splitlines():
        if any(m in line for m in SANITIZER_MARKS):
            return line.strip()
    return None
