#pragma once
// Collects what is logged while it lives, so a test can check that a fault was reported, not only survived.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace test {

class LogCapture {
public:
    LogCapture() {
        previous_ = engine::log::SetSink([this](engine::LogLevel level, std::string_view msg) {
            lines_.push_back({level, std::string(msg)});
        });
    }
    ~LogCapture() { engine::log::SetSink(std::move(previous_)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(const std::string& part, engine::LogLevel atLeast = engine::LogLevel::Info) const {
        for (const auto& l : lines_)
            if (l.level >= atLeast && l.text.find(part) != std::string::npos) return true;
        return false;
    }
    // The texts logged at `atLeast` or above, in order.
    std::vector<std::string> Lines(engine::LogLevel atLeast = engine::LogLevel::Info) const {
        std::vector<std::string> out;
        for (const auto& l : lines_)
            if (l.level >= atLeast) out.push_back(l.text);
        return out;
    }

private:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    std::vector<Line> lines_;
    engine::log::Sink previous_;
};

}  // namespace test
