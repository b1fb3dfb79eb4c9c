#pragma once
// The engine's debug log. Failures of networks and services go here only, never to the player.
// Tests install a sink to read what was logged.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

namespace log {
void Write(LogLevel level, std::string_view msg);
inline void Info(std::string_view m) {
    Write(LogLevel::Info, m);
}
inline void Warn(std::string_view m) {
    Write(LogLevel::Warning, m);
}
inline void Error(std::string_view m) {
    Write(LogLevel::Error, m);
}
// Replaces the sink (stderr by default); returns the previous one. Pass nullptr to restore stderr.
using Sink = std::function<void(LogLevel, std::string_view)>;
Sink SetSink(Sink sink);
// Suppresses Info lines on stderr (headless runs and tests stay readable); warnings still print.
void SetQuiet(bool quiet);
}  // namespace log

// Our one assert handler: stays on in optimised builds, reports where and aborts.
[[noreturn]] void AssertFailed(const char* expr, const char* file, int line);
#define VL_ASSERT(expr) ((expr) ? (void)0 : ::engine::AssertFailed(#expr, __FILE__, __LINE__))

}  // namespace engine
