#pragma once

// Plain records to and from JSON, fields in declaration order.
//
//     struct Slot { int id = 0; bool owned = false; };
//     VL_JSON_FIELDS(Slot, id, owned)
//
// at namespace scope, in the record's own namespace, after the struct. Supported field types: integers,
// bool, float, double, std::string, std::optional<T> (nullopt is written as null), enums (written as their
// number), std::vector of any of these, and other records.
//
// Reading is tolerant of what older or newer saves lack or add: a missing key, or null, leaves the field as
// the record's default constructor made it (its zero value unless the field declares an initializer), and
// unknown keys are ignored. A value of the wrong type also leaves the field at its default; ParseRecord and
// ReadRecord report it, since such a text was damaged and the caller must keep it aside.

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

using OrderedJson = nlohmann::ordered_json;

namespace json_detail {

// The problems found by a strict read on this thread; null while nlohmann's own from_json reads.
struct ReadContext {
    std::vector<std::string> path;
    std::string error;
};
inline thread_local ReadContext* tReadContext = nullptr;

// Makes reads on this thread report into a context until it leaves; nests.
class StrictScope {
public:
    explicit StrictScope(ReadContext& context) : outer_(tReadContext) { tReadContext = &context; }
    ~StrictScope() { tReadContext = outer_; }
    StrictScope(const StrictScope&) = delete;
    StrictScope& operator=(const StrictScope&) = delete;

private:
    ReadContext* outer_;
};

void ReportWrongValue(const char* expected, const OrderedJson& found);
// The float's shortest decimal spelling as a double, so 0.1f is written "0.1" and reads back as 0.1f.
double ShortestDouble(float value);

// Where the reader is, for the error message; costs nothing outside a strict read.
class PathScope {
public:
    explicit PathScope(const char* key) : active_(tReadContext != nullptr) {
        if (active_) tReadContext->path.emplace_back(key);
    }
    explicit PathScope(std::size_t index) : active_(tReadContext != nullptr) {
        if (active_) tReadContext->path.push_back("[" + std::to_string(index) + "]");
    }
    ~PathScope() {
        if (active_) tReadContext->path.pop_back();
    }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    bool active_;
};

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

template <class T>
inline constexpr bool kIsVector = false;
template <class T, class A>
inline constexpr bool kIsVector<std::vector<T, A>> = true;

// VL_JSON_FIELDS declares these two functions next to the record, where argument-dependent lookup finds them.
template <class T>
concept Record = requires(OrderedJson& out, const OrderedJson& in, const T& from, T& to) {
    VlJsonWriteFields(out, from);
    VlJsonReadFields(in, to);
};

template <class T>
inline constexpr bool kUnsupported = false;

template <class T>
OrderedJson WriteValue(const T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_integral_v<T>) {
        return value;
    } else if constexpr (std::is_same_v<T, float>) {
        return ShortestDouble(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return value;
    } else if constexpr (kIsOptional<T>) {
        return value ? WriteValue(*value) : OrderedJson(nullptr);
    } else if constexpr (kIsVector<T>) {
        OrderedJson array = OrderedJson::array();
        for (const auto& element : value) array.push_back(WriteValue<typename T::value_type>(element));
        return array;
    } else if constexpr (Record<T>) {
        OrderedJson object = OrderedJson::object();
        VlJsonWriteFields(object, value);
        return object;
    } else {
        static_assert(kUnsupported<T>, "no JSON form for this field type; list the record in VL_JSON_FIELDS");
    }
}

// Each reader returns false, after reporting, when the value has the wrong type; the target is then left as
// it was.
template <class T>
bool ReadInteger(const OrderedJson& in, T& out) {
    if (in.is_number_unsigned()) {
        const std::uint64_t value = in.get<std::uint64_t>();
        if (std::in_range<T>(value)) {
            out = static_cast<T>(value);
            return true;
        }
    } else if (in.is_number_integer()) {
        const std::int64_t value = in.get<std::int64_t>();
        if (std::in_range<T>(value)) {
            out = static_cast<T>(value);
            return true;
        }
    } else if (in.is_number_float()) {
        // Some writers spell every number with a decimal point; 3.0 is still the integer 3.
        const double value = in.get<double>();
        if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e18 &&
            std::in_range<T>(static_cast<std::int64_t>(value))) {
            out = static_cast<T>(value);
            return true;
        }
    }
    ReportWrongValue("an integer in range", in);
    return false;
}

template <class T>
bool ReadValue(const OrderedJson& in, T& out) {
    if (in.is_null()) return true;  // as if the key were missing; also how a NaN float comes back
    if constexpr (std::is_same_v<T, bool>) {
        if (!in.is_boolean()) {
            ReportWrongValue("a boolean", in);
            return false;
        }
        out = in.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> number{};
        if (!ReadInteger(in, number)) return false;
        out = static_cast<T>(number);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(in, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        // The range check keeps a huge double from being cast to float, which is undefined.
        if (!in.is_number() ||
            !(std::fabs(in.get<double>()) <= static_cast<double>(std::numeric_limits<T>::max()))) {
            ReportWrongValue("a number in range", in);
            return false;
        }
        out = static_cast<T>(in.get<double>());
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!in.is_string()) {
            ReportWrongValue("a string", in);
            return false;
        }
        out = in.get<std::string>();
        return true;
    } else if constexpr (kIsOptional<T>) {
        typename T::value_type value{};
        if (!ReadValue(in, value)) return false;
        out = std::move(value);
        return true;
    } else if constexpr (kIsVector<T>) {
        if (!in.is_array()) {
            ReportWrongValue("an array", in);
            return false;
        }
        // A bad element reads as its default and the rest still load, so one damaged entry loses one entry.
        bool ok = true;
        out.clear();
        out.reserve(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            PathScope scope(i);
            // Read into a local: std::vector<bool> hands out proxies, not references.
            typename T::value_type element{};
            ok = ReadValue(in[i], element) && ok;
            out.push_back(std::move(element));
        }
        return ok;
    } else if constexpr (Record<T>) {
        if (!in.is_object()) {
            ReportWrongValue("an object", in);
            return false;
        }
        return VlJsonReadFields(in, out);
    } else {
        static_assert(kUnsupported<T>, "no JSON form for this field type; list the record in VL_JSON_FIELDS");
    }
}

template <class T>
void WriteField(OrderedJson& out, const char* name, const T& value) {
    out[name] = WriteValue(value);
}

template <class T>
bool ReadField(const OrderedJson& in, const char* name, T& value) {
    const auto it = in.find(name);
    if (it == in.end()) return true;
    PathScope scope(name);
    return ReadValue(*it, value);
}

}  // namespace json_detail

// Strict read of an already parsed value: false, with a message naming the first bad key's path, when the
// value is not an object or a field has a wrong type. Fields it could read are filled either way.
template <class T>
bool ReadRecord(const OrderedJson& in, T& out, std::string* error = nullptr) {
    static_assert(json_detail::Record<T>, "ReadRecord reads records listed in VL_JSON_FIELDS");
    out = T{};
    if (!in.is_object()) {
        if (error) *error = std::string("expected an object, found ") + in.type_name();
        return false;
    }
    json_detail::ReadContext context;
    {
        json_detail::StrictScope strict(context);
        json_detail::ReadValue(in, out);
    }
    if (context.error.empty()) return true;
    if (error) *error = context.error;
    return false;
}

// Parses JSON text into a record; false on invalid JSON or a wrongly typed field (see ReadRecord).
template <class T>
bool ParseRecord(const std::string& text, T& out, std::string* error = nullptr) {
    OrderedJson parsed;
    try {
        parsed = OrderedJson::parse(text);
    } catch (const OrderedJson::exception& e) {
        out = T{};
        if (error) *error = e.what();
        return false;
    }
    return ReadRecord(parsed, out, error);
}

// Compact JSON text. Invalid UTF-8 in a string is replaced rather than thrown over: a save must not fail.
template <class T>
std::string WriteRecord(const T& record) {
    return json_detail::WriteValue(record).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace engine

// Calls a macro on each argument; the nested expansions allow up to 256 arguments.
#define VL_JSON_PARENS ()
#define VL_JSON_EXPAND(...) VL_JSON_EXPAND4(VL_JSON_EXPAND4(VL_JSON_EXPAND4(VL_JSON_EXPAND4(__VA_ARGS__))))
#define VL_JSON_EXPAND4(...) VL_JSON_EXPAND3(VL_JSON_EXPAND3(VL_JSON_EXPAND3(VL_JSON_EXPAND3(__VA_ARGS__))))
#define VL_JSON_EXPAND3(...) VL_JSON_EXPAND2(VL_JSON_EXPAND2(VL_JSON_EXPAND2(VL_JSON_EXPAND2(__VA_ARGS__))))
#define VL_JSON_EXPAND2(...) VL_JSON_EXPAND1(VL_JSON_EXPAND1(VL_JSON_EXPAND1(VL_JSON_EXPAND1(__VA_ARGS__))))
#define VL_JSON_EXPAND1(...) __VA_ARGS__
#define VL_JSON_FOR_EACH(macro, ...) __VA_OPT__(VL_JSON_EXPAND(VL_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define VL_JSON_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(VL_JSON_FOR_EACH_AGAIN VL_JSON_PARENS(macro, __VA_ARGS__))
#define VL_JSON_FOR_EACH_AGAIN() VL_JSON_FOR_EACH_STEP

#define VL_JSON_WRITE_FIELD(field) ::engine::json_detail::WriteField(out, #field, value.field);
#define VL_JSON_READ_FIELD(field) ok = ::engine::json_detail::ReadField(in, #field, value.field) && ok;

// Defines to_json/from_json for nlohmann::ordered_json, plus the field lists ParseRecord and WriteRecord use.
// A record with no fields yet is allowed: VL_JSON_FIELDS(Type).
// NOLINTBEGIN(bugprone-macro-parentheses): field names cannot be parenthesised after a member access.
#define VL_JSON_FIELDS(Type, ...)                                                                   \
    [[maybe_unused]] inline void VlJsonWriteFields([[maybe_unused]] ::engine::OrderedJson& out,     \
                                                   [[maybe_unused]] const Type& value) {            \
        VL_JSON_FOR_EACH(VL_JSON_WRITE_FIELD, __VA_ARGS__)                                          \
    }                                                                                               \
    [[maybe_unused]] inline bool VlJsonReadFields([[maybe_unused]] const ::engine::OrderedJson& in, \
                                                  [[maybe_unused]] Type& value) {                   \
        bool ok = true;                                                                             \
        VL_JSON_FOR_EACH(VL_JSON_READ_FIELD, __VA_ARGS__)                                           \
        return ok;                                                                                  \
    }                                                                                               \
    [[maybe_unused]] inline void to_json(::engine::OrderedJson& out, const Type& value) {           \
        out = ::engine::json_detail::WriteValue(value);                                             \
    }                                                                                               \
    [[maybe_unused]] inline void from_json(const ::engine::OrderedJson& in, Type& value) {          \
        value = Type{};                                                                             \
        ::engine::json_detail::ReadValue(in, value);                                                \
    }
// NOLINTEND(bugprone-macro-parentheses)
