#pragma once
// Facts about the running application that the game asks for: the platform kind,
// whether development behaviour is on ("running in the editor" means --dev here),
// the version text, and the requests it makes of the application (quit, keep
// running in the background).
#include <string>

namespace engine {

class Application {
public:
    /// Desktop builds are not mobile: keys drive the selected unit. Tests of the
    /// touch controls switch it on.
    static bool IsMobilePlatform() { return mobile; }
    /// True with --dev: development keys and editor-only behaviour.
    static bool IsEditor() { return editor; }
    static const std::string& Version();
    static void SetRunInBackground(bool value) { runInBackground = value; }
    static bool RunInBackground() { return runInBackground; }
    /// Asks the run loop to stop after the current frame.
    static void Quit() { quitRequested = true; }
    static bool QuitRequested() { return quitRequested; }

    /// Set by the application at start (and by tests).
    static void SetEditor(bool value) { editor = value; }
    static void SetMobilePlatform(bool value) { mobile = value; }
    static void ResetQuit() { quitRequested = false; }

private:
    static inline bool editor = false;
    static inline bool mobile = false;
    static inline bool runInBackground = false;
    static inline bool quitRequested = false;
};

} // namespace engine
