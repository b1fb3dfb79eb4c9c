/*
 * Keeps the current analytics object in one slot and records what the local one is given twice, in
 * memory and as a line of text on disk. Both logging calls build an entry and pass it to Append,
 * which stores it before it writes, so a failed write costs the line but not the entry. The
 * lookups read memory alone.
 */
#include "engine/platform/analytics.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/store/json.h"
#include "engine/store/prefs.h"

namespace engine {

namespace {

// Built on first use, so a call made during static initialisation finds it ready.
std::unique_ptr<Analytics>& Slot() {
    static std::unique_ptr<Analytics> installed = std::make_unique<LocalAnalytics>();
    return installed;
}

// Appends one line to the data folder's log; nothing is written while the store lives in memory.
void AppendLine(const std::string& line) {
    const auto& dir = Prefs::Get().DataDir();
    if (dir.empty()) return;
    const std::string path = (dir / "analytics.log").string();
    // Binary mode keeps the line end a single byte on platforms that translate newlines.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) {
        log::Warn("analytics: cannot open " + path);
        return;
    }
    const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fputc('\n', f) != EOF;
    // The close comes first in the test so that it runs even after a failed write; it can also
    // report an error that buffering had hidden.
    if (std::fclose(f) != 0 || !ok) log::Warn("analytics: cannot write " + path);
}

}  // namespace

Analytics& Analytics::Get() {
    return *Slot();
}

// The slot is refilled before returning, because Get dereferences it unchecked. References taken
// earlier from Get now point at the returned object.
std::unique_ptr<Analytics> Analytics::Install(std::unique_ptr<Analytics> impl) {
    auto previous = std::move(Slot());
    Slot() = impl ? std::move(impl) : std::make_unique<LocalAnalytics>();
    return previous;
}

LocalAnalytics* LocalAnalytics::Installed() {
    return dynamic_cast<LocalAnalytics*>(&Analytics::Get());
}

void LocalAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) {
    Append({AnalyticsEntry::Kind::Event, name, params, {}});
}

void LocalAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    Append({AnalyticsEntry::Kind::UserProperty, name, {}, value});
}

void LocalAnalytics::Append(const AnalyticsEntry& entry) {
    entries_.push_back(entry);
    OrderedJson line = OrderedJson::object();
    if (entry.kind == AnalyticsEntry::Kind::Event) {
        line["event"] = entry.name;
        OrderedJson params = OrderedJson::object();
        // A repeated key keeps its last value in the line, while the stored entry holds both.
        for (const auto& p : entry.params) params[p.key] = p.value;
        line["params"] = std::move(params);
    } else {
        line["user_property"] = entry.name;
        line["value"] = entry.value;
    }
    // By default dump throws on invalid UTF-8; here the bad bytes are replaced.
    AppendLine(line.dump(-1, ' ', false, OrderedJson::error_handler_t::replace));
}

std::optional<std::string> LocalAnalytics::UserProperty(const std::string& name) const {
    // Setting a property appends an entry, so the newest match is the current value.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->kind == AnalyticsEntry::Kind::UserProperty && it->name == name) return it->value;
    return std::nullopt;
}

std::vector<AnalyticsEntry> LocalAnalytics::Events(const std::string& name) const {
    std::vector<AnalyticsEntry> out;
    for (const auto& e : entries_)
        if (e.kind == AnalyticsEntry::Kind::Event && e.name == name) out.push_back(e);
    return out;
}

}  // namespace engine
