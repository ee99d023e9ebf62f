#pragma once
// The one log of the process: plain lines to standard error and, once a file is
// opened, to the log file in the state folder. The level is checked before any
// argument is formatted, so a debug line costs one comparison when it is off.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

class Log {
public:
    enum class Level { DEBUG = 0, INFO = 1, WARNING = 2, ERROR = 3, OFF = 4 };

    /// A sink sees every line that passes the level (tests capture lines with it).
    using Sink = std::function<void(Level, std::string_view line)>;

    static void SetLevel(Level level);
    static Level GetLevel();
    static bool Enabled(Level level) { return level >= currentLevel; }

    /// Appends to the file at `path` from now on; false (and a line on stderr) when it cannot be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    /// Standard error is on by default; tests that expect errors may silence it.
    static void SetStderr(bool enabled);

    /// Adds a sink; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    template <typename... Args> static void Debug(const Args&... args) { Write(Level::DEBUG, args...); }
    template <typename... Args> static void Info(const Args&... args) { Write(Level::INFO, args...); }
    template <typename... Args> static void Warning(const Args&... args) { Write(Level::WARNING, args...); }
    template <typename... Args> static void Error(const Args&... args) { Write(Level::ERROR, args...); }

    template <typename... Args> static void Write(Level level, const Args&... args) {
        if (!Enabled(level)) return;
        std::ostringstream out;
        (out << ... << args);
        Emit(level, out.str());
    }

    static void Emit(Level level, std::string_view line);

private:
    static inline Level currentLevel = Level::INFO;
};

/// Collects the lines logged during its lifetime (tests check logged error texts).
class LogCapture {
public:
    explicit LogCapture(bool silenceStderr = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& Text() const { return text; }
    bool Contains(std::string_view fragment) const { return text.find(fragment) != std::string::npos; }
    /// How many times `fragment` was logged (for "logged once" checks).
    size_t Count(std::string_view fragment) const {
        size_t count = 0;
        for (size_t at = text.find(fragment); !fragment.empty() && at != std::string::npos;
             at = text.find(fragment, at + fragment.size()))
            ++count;
        return count;
    }
    void Clear() { text.clear(); }

private:
    std::string text;
    int sinkId;
    Log::Level previousLevel;
};

} // namespace engine
