#pragma once
// Analytics: named events with ordered string parameters, and user properties. Callers use the installed
// implementation through Analytics::Get(); the one here keeps everything in memory (tests read it) and
// appends it, one JSON object per line, to "analytics.log" in the data folder of the open preference store.
// A real SDK later replaces the implementation, not the callers. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct AnalyticsParam {
    std::string key;
    std::string value;
};

struct AnalyticsEntry {
    enum class Kind { Event, UserProperty };
    Kind kind = Kind::Event;
    std::string name;
    std::vector<AnalyticsParam> params;  // events only, in the order given
    std::string value;                   // user properties only
};

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;

    // The installed implementation (a LocalAnalytics until another is installed).
    static Analytics& Get();
    // Installs `impl` (nullptr restores a fresh local one); returns the previous implementation.
    static std::unique_ptr<Analytics> Install(std::unique_ptr<Analytics> impl);
};

class LocalAnalytics final : public Analytics {
public:
    void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    const std::vector<AnalyticsEntry>& entries() const { return entries_; }
    void Clear() { entries_.clear(); }
    // The last value set for a user property, if any.
    std::optional<std::string> UserProperty(const std::string& name) const;
    // The events of that name, oldest first.
    std::vector<AnalyticsEntry> Events(const std::string& name) const;

    // The installed implementation when it is a local one, else nullptr.
    static LocalAnalytics* Installed();

private:
    void Append(const AnalyticsEntry& entry);
    std::vector<AnalyticsEntry> entries_;
};

}  // namespace engine
