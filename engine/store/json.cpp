#include "engine/store/json.h"

#include <charconv>

namespace engine::json_detail {

void ReportWrongValue(const char* expected, const OrderedJson& found) {
    ReadContext* const context = tReadContext;
    // The first problem is the one worth reading; later ones are often its echoes.
    if (!context || !context->error.empty()) return;
    std::string where;
    for (const std::string& segment : context->path) {
        if (!where.empty() && segment.front() != '[') where += '.';
        where += segment;
    }
    std::string shown = found.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    constexpr std::size_t kShownMax = 40;
    if (shown.size() > kShownMax) shown = shown.substr(0, kShownMax) + "...";
    // Appended piece by piece: a chain of operator+ here trips a false -Wrestrict in GCC 12 at -O3.
    std::string& error = context->error;
    error.append("'").append(where.empty() ? "(top)" : where).append("': expected ").append(expected);
    error.append(", found ").append(found.type_name()).append(" ").append(shown);
}

double ShortestDouble(float value) {
    if (!std::isfinite(value)) return value;  // JSON has no spelling for these; nlohmann writes null
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double widened = value;
    if (written.ec == std::errc()) std::from_chars(text, written.ptr, widened);
    return widened;
}

}  // namespace engine::json_detail
