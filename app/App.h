// App.h - starting and ending the application: the engine's start callback,
// going to the background and back, and the resource root.
//
// main() and the game tests start the game through the same start(); a test
// calls shutdown() afterwards so the next one begins from nothing.
#pragma once

#include <string>

namespace app {

struct StartOptions {
    bool headless = false;
    int width = 540, height = 960;  // window size in points
    std::string language;           // two-letter code; empty: the system's
    std::string resourceRoot;       // the folder holding res/; empty: keep the current root
    // Installs the desktop ad and social plug-ins (built-in clips, pictures
    // folder); false keeps whatever is installed (the silent stand-ins).
    bool desktopPlugins = true;
    bool voice = true;  // false: the game says nothing (--no-voice)
};

// The folder that holds res/: next to the executable or one of its parents
// (or share/tallyvox beside them, for an installed game), else
// $TALLYVOX_SOURCE_DIR, else, for an executable still in its build folder,
// the source tree the build came from; empty when none has a res/ folder of
// ours (one holding the file kOurResource). Each res/ folder passed over on
// the way is named in one log line, with why.
std::string findResourceRoot(const std::string& executablePath);
// A file only our res/ folder has.
inline constexpr const char* kOurResource = "ttf/0.ttf";
// The resource root for a folder named on the command line (--res-dir) or in
// TALLYVOX_RES_DIR: the res/ folder itself, or the folder that holds it.
std::string resourceRootFor(const std::string& dir);

// Why the game could not start ("cannot start: the font ..."); empty while
// it could. Set when the scene cannot be built; cleared by shutdown().
const std::string& startFailure();
void setStartFailure(const std::string& why);

// The browser build fetches part of res/ (the gift boxes, the statistics
// screen's pictures, the other fonts and sounds) after the game has started;
// until it is in, the start-up's gift boxes wait. Always true elsewhere.
bool laterResourcesHere();
void setLaterResourcesHere(bool here);

// SIGINT and SIGTERM end the run at the next frame instead of killing it
// (installed before SDL starts, which then leaves both to us); stopSignal()
// is the signal that came (0: none). A headless run ends at once (the
// runner stops), a window through the game's own exit (runWindow).
void catchStopSignals();
int stopSignal();

// Runs the window's frames at the animation interval until the game ends.
// A stop signal ends the game as its exit button does, over its next
// frames; a game whose frames do not come (minimised, its clock stopped)
// is ended by the director a few frames later.
void runWindow();

// The window size (points) remembered from the last windowed run; false
// when there is none. Read from the settings of the current writable folder.
bool rememberedWindowSize(int& w, int& h);

// The start callback: creates the director and window, starts the plug-in
// framework and plug-ins, sets up the view and the search path "res", and
// runs the game scene (ending the director when there is none). Always true.
bool start(const StartOptions& options);

// Stops and restarts the frame clock.
void enterBackground();
void enterForeground();

// Destroys the director (and with it the scene and the game) and puts the
// globals, search paths and plug-ins back as before start() (the stand-ins
// again where start() installed the desktop plug-ins).
void shutdown();

}  // namespace app
