/*
 * Writes each finished line to standard error, the log file and the registered sinks. One mutex
 * guards the file, the stderr switch and the sink table, and Emit holds it for the whole line, so
 * lines from different threads do not mix. LogCapture builds on this by adding a sink for its
 * lifetime.
 */
#include "engine/loop/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {

namespace {
// Lines may come from worker threads (HTTP, remote fetches) as well as the main thread.
std::mutex logMutex;
FILE* logFile = nullptr;
bool toStderr = true;
int nextSinkId = 1;
// A function-local static is built on first use, so a sink can be added even while other statics
// are being initialised.
std::map<int, Log::Sink>& Sinks() {
    static std::map<int, Log::Sink> sinks;
    return sinks;
}

const char* LevelName(Log::Level level) {
    switch (level) {
    case Log::Level::DEBUG: return "debug";
    case Log::Level::INFO: return "info";
    case Log::Level::WARNING: return "warning";
    case Log::Level::ERROR: return "error";
    case Log::Level::OFF: break;
    }
    return "";
}
} // namespace

void Log::SetLevel(Level level) { currentLevel = level; }
Log::Level Log::GetLevel() { return currentLevel; }

bool Log::OpenFile(const std::string& path) {
    std::lock_guard lock(logMutex);
    // The old file is closed before the new one is tried. If opening fails, logFile is null and
    // Emit goes on without a file.
    if (logFile) std::fclose(logFile);
    logFile = std::fopen(path.c_str(), "a");
    if (!logFile) {
        // Printed directly because Emit would lock logMutex a second time, and std::mutex is not
        // recursive.
        std::fprintf(stderr, "[error] cannot open the log file %s\n", path.c_str());
        return false;
    }
    return true;
}

void Log::CloseFile() {
    std::lock_guard lock(logMutex);
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
}

void Log::SetStderr(bool enabled) {
    std::lock_guard lock(logMutex);
    toStderr = enabled;
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(logMutex);
    int id = nextSinkId++;
    Sinks().emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(logMutex);
    Sinks().erase(id);
}

// Sinks run with the mutex held, so a sink must not log, add or remove sinks: that would lock it
// again.
void Log::Emit(Level level, std::string_view line) {
    std::lock_guard lock(logMutex);
    const char* name = LevelName(level);
    // A string_view need not end in a zero byte, so the length is passed explicitly.
    if (toStderr) std::fprintf(stderr, "[%s] %.*s\n", name, static_cast<int>(line.size()), line.data());
    if (logFile) {
        std::fprintf(logFile, "[%s] %.*s\n", name, static_cast<int>(line.size()), line.data());
        std::fflush(logFile);
    }
    for (auto& [id, sink] : Sinks()) sink(level, line);
}

LogCapture::LogCapture(bool silenceStderr) : previousLevel(Log::GetLevel()) {
    Log::SetLevel(Log::Level::DEBUG);
    if (silenceStderr) Log::SetStderr(false);
    sinkId = Log::AddSink([this](Log::Level, std::string_view line) {
        text.append(line);
        text.push_back('\n');
    });
}

// The sink goes first: it writes into text through this, and once RemoveSink returns no Emit can
// still be calling it.
LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId);
    Log::SetStderr(true);
    Log::SetLevel(previousLevel);
}

} // namespace engine
