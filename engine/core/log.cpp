/*
 * Sends log lines to one installed sink, or to stderr when there is none; failed assertions bypass
 * the sink, print to stderr and abort.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {
log::Sink g_sink;
bool g_quiet = false;
}  // namespace

void log::Write(LogLevel level, std::string_view msg) {
    // Checked before the quiet flag, so a sink still receives Info lines that stderr would drop.
    if (g_sink) {
        g_sink(level, msg);
        return;
    }
    if (level == LogLevel::Info && g_quiet) return;
    const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(msg.size()), msg.data());
}

log::Sink log::SetSink(Sink sink) {
    Sink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

void log::SetQuiet(bool quiet) {
    g_quiet = quiet;
}

void AssertFailed(const char* expr, const char* file, int line) {
    std::fprintf(stderr, "assertion failed: %s at %s:%d\n", expr, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
