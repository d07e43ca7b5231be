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
};

// The folder that holds res/: next to the executable or one of its parents
// (or share/tallyvox beside them, for an installed game),
// else $TALLYVOX_SOURCE_DIR, else the source tree the build came from; empty
// when none has a res/ folder.
std::string findResourceRoot(const std::string& executablePath);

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
