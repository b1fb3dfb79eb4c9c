/*
 * Loads XML string tables into a map and looks texts up by key. LoadStrings fetches a table
 * through the reader, ParseTable unescapes its entries, and they overwrite equal keys in
 * `strings`, after which composites can be built from the map as it then stands. The default table
 * therefore has to be loaded before the language table, or its wording would win. A look-up turns
 * numbered placeholders into zero-based holes, and Format fills the holes when arguments are
 * given. The language list links system language names to the codes used in table names.
 */
#include "framework/strings/string_resource_manager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <pugixml.hpp>
#include <system_error>
#include <utility>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/store/files.h"

namespace {

constexpr const char* kDefaultTable = "Strings/strings";
constexpr const char* kTablePrefix = "Strings/strings-";
constexpr const char* kComposites = "Strings/composites";

// The hole for index i is "{i}", counted from 0, while placeholders in the tables count from 1:
// "%1$s" becomes "{0}".
std::array<std::string, StringResourceManager::kPlaceHolderCount> MakeGroups() {
    std::array<std::string, StringResourceManager::kPlaceHolderCount> groups;
    for (int i = 0; i < StringResourceManager::kPlaceHolderCount; ++i)
        groups[i] = std::string("{") + std::to_string(i) + "}";
    return groups;
}

// The language list, in the order the provided codes are reported. Names compare without case, spaces or
// hyphens, so "Chinese Traditional", "ChineseTraditional" and "Serbo-Croatian" all match.
struct Language {
    const char* name;
    const char* code;
};
// The code is also the end of a table's name, so "iw" leads to "Strings/strings-iw"; changing a
// code here means renaming its table. Two names may share a code, as "Chinese" and
// "ChineseSimplified" do with "zh", which is why GetProvidedIsoCodes checks for repeats.
constexpr std::array<Language, 42> kLanguages{{
    {"Afrikaans", "af"},
    {"Arabic", "ar"},
    {"Basque", "eu"},
    {"Belarusian", "by"},
    {"Bulgarian", "bg"},
    {"Catalan", "ca"},
    {"Chinese", "zh"},
    {"Czech", "cs"},
    {"Danish", "da"},
    {"Dutch", "nl"},
    {"English", "en"},
    {"Estonian", "et"},
    {"Faroese", "fo"},
    {"Finnish", "fi"},
    {"French", "fr"},
    {"German", "de"},
    {"Greek", "el"},
    {"Hebrew", "iw"},
    {"Hungarian", "hu"},
    {"Icelandic", "is"},
    {"Indonesian", "in"},
    {"Italian", "it"},
    {"Japanese", "ja"},
    {"Korean", "ko"},
    {"Latvian", "lv"},
    {"Lithuanian", "lt"},
    {"Norwegian", "no"},
    {"Polish", "pl"},
    {"Portuguese", "pt"},
    {"Romanian", "ro"},
    {"Russian", "ru"},
    {"SerboCroatian", "sh"},
    {"Slovak", "sk"},
    {"Slovenian", "sl"},
    {"Spanish", "es"},
    {"Swedish", "sv"},
    {"Thai", "th"},
    {"Turkish", "tr"},
    {"Ukrainian", "uk"},
    {"Vietnamese", "vi"},
    {"ChineseSimplified", "zh"},
    {"ChineseTraditional", "zh-rTW"},
}};

// Both sides of a comparison must go through this. The cast to unsigned char is needed because
// tolower is undefined for negative values, which bytes of non-ASCII text can be where char is
// signed.
std::string Folded(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '-' && c != '_')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// All text below a node, as the inner text of an element reads: nested elements contribute their text.
void AppendInnerText(const pugi::xml_node& node, std::string& out) {
    // Recursion keeps document order: "a<b>c</b>d" gives "acd". Comments and other node types add
    // nothing.
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += child.value();
        else if (child.type() == pugi::node_element)
            AppendInnerText(child, out);
    }
}

// One named element of a table, with its text already unescaped. Placeholders are still as written
// in the table; they are converted at look-up.
struct Entry {
    std::string name;
    std::string text;
};

// The entries of a table resource in file order, or nullopt (logged) when it is not readable XML. Children
// without a "name" attribute are skipped and logged: they have no key to be found under.
std::optional<std::vector<Entry>> ParseTable(const std::string& resource, const std::string& bytes) {
    pugi::xml_document doc;
    // By default pugixml drops text that is nothing but white space. The extra flag keeps it when
    // it is an element's sole child, so an entry whose whole text is a space keeps that space,
    // while indentation between entries is still dropped.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        engine::log::Error("strings: " + resource + " is not readable XML (" + parsed.description() +
                           " at byte " + std::to_string(parsed.offset) + "); it is ignored");
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        engine::log::Error("strings: " + resource + " has no root element; it is ignored");
        return std::nullopt;
    }
    std::vector<Entry> entries;
    for (pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        pugi::xml_attribute name = child.attribute("name");
        if (!name || !*name.value()) {
            engine::log::Warn("strings: " + resource + " has a <" + child.name() +
                              "> without a name; skipped");
            continue;
        }
        // The pieces are joined before unescaping, so an escape that runs across a nested element
        // or a CDATA boundary is still read as one.
        std::string raw;
        AppendInnerText(child, raw);
        entries.push_back({name.value(), StringResourceManager::Unescape(raw)});
    }
    return entries;
}

// Four hex digits at `at`.
bool ReadHex4(const std::string& text, size_t at, uint32_t& value) {
    // All four characters are checked first because from_chars accepts a shorter number: "00g1"
    // would pass as 0. `value` is left untouched on failure.
    if (at + 4 > text.size()) return false;
    for (size_t k = at; k < at + 4; ++k)
        if (!std::isxdigit(static_cast<unsigned char>(text[k]))) return false;
    std::from_chars(text.data() + at, text.data() + at + 4, value, 16);
    return true;
}

// Appends one code point as one to four bytes. The first byte carries the length and the top bits,
// each later byte six more bits: 0xE9 is 0xC3 (0xC0 | 3) followed by 0xA9 (0x80 | 0x29).
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;  // a lone half of a surrogate pair is no character
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::optional<std::string> ReadTextResource(const std::string& name) {
    // "Strings/strings-fr" → "strings/strings-fr.xml": folders in lower case, the file name as given.
    std::string rel = name;
    // The file name keeps its case because codes such as "zh-rTW" contain capitals, which matter
    // on a case-sensitive file system.
    const size_t slash = rel.rfind('/');
    if (slash != std::string::npos)
        std::transform(rel.begin(), rel.begin() + static_cast<std::ptrdiff_t>(slash), rel.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    rel += ".xml";
    // Absent translations are normal (most languages have none): ask before reading, so they are not logged.
    std::error_code ec;
    // A name containing ".." counts as absent, which keeps look-ups from climbing out of the
    // assets folder. With `ec` passed, a file system error also reads as "no such file" instead of
    // throwing.
    if (rel.find("..") != std::string::npos ||
        !std::filesystem::is_regular_file(engine::AssetsDir() / rel, ec))
        return std::nullopt;
    return engine::ReadAsset(rel);
}

std::array<std::string, StringResourceManager::kPlaceHolderCount> StringResourceManager::placeHolderGroups =
    MakeGroups();

// The placeholder groups are shared by all managers, so creating one resets them for the others
// too. An empty reader is replaced by ReadTextResource, so reader_ can be called without a check.
StringResourceManager::StringResourceManager(TextResourceReader reader) : reader_(std::move(reader)) {
    placeHolderGroups = MakeGroups();
    if (!reader_) reader_ = ReadTextResource;
}

bool StringResourceManager::Exists(const std::string& resource) const {
    return reader_(resource).has_value();
}

// Tries the exact code, then drops the part after the last hyphen until a table is found: "zh-rTW"
// tries "Strings/strings-zh-rTW", then "Strings/strings-zh". With no hyphen left it gives up and
// returns false; it does not turn to the default table, which is loaded by passing nullopt or an
// empty code.
bool StringResourceManager::LoadStrings(const std::optional<std::string>& langIsoCode, bool loadComposites) {
    std::string code = langIsoCode.value_or("");
    std::optional<std::string> bytes;
    std::string resource;
    for (;;) {
        resource = code.empty() ? kDefaultTable : kTablePrefix + code;
        bytes = reader_(resource);
        if (bytes) break;
        const size_t dash = code.rfind('-');
        if (code.empty() || dash == std::string::npos) {
            if (code.empty())
                engine::log::Error("strings: the default table " + resource + " is missing");
            else
                engine::log::Info("strings: no table for language \"" + langIsoCode.value_or("") + "\"");
            return false;
        }
        code.resize(dash);
    }
    std::optional<std::vector<Entry>> entries = ParseTable(resource, *bytes);
    // Returning before anything is cleared leaves the texts and keys of earlier loads intact when
    // this table cannot be parsed.
    if (!entries) return false;
    // stringKeys is replaced by this table's keys, in file order, whereas `strings` accumulates
    // over loads. After the default and then a language table, stringKeys holds the language
    // table's keys, and keys found just in the default table remain in `strings`.
    stringKeys.clear();
    stringKeys.reserve(entries->size());
    for (Entry& e : *entries) {
        stringKeys.push_back(e.name);
        // For a name that occurs twice in a table the later text wins, though stringKeys lists it
        // twice.
        strings[e.name] = std::move(e.text);
    }
    // Composites are stored as finished texts, so they have to be rebuilt after each table;
    // otherwise they would keep the wording of the table before. A missing or unreadable
    // composites file does not change the result.
    if (loadComposites) LoadComposites();
    return true;
}

void StringResourceManager::LoadComposites() {
    std::optional<std::string> bytes = reader_(kComposites);
    if (!bytes) return;
    std::optional<std::vector<Entry>> entries = ParseTable(kComposites, *bytes);
    if (!entries) return;
    for (const Entry& e : *entries) {
        // Every "{{key}}" (a key with no '}' in it) becomes that key's text; the result is not scanned again.
        const std::string& text = e.text;
        std::string out;
        size_t i = 0;
        while (i < text.size()) {
            if (text.compare(i, 2, "{{") == 0) {
                const size_t close = text.find('}', i + 2);
                // The first '}' must start a "}}" and leave a key of at least one character.
                // Otherwise, as with "{{}}" or "{{a}b", the text is copied as it stands, one
                // character at a time.
                if (close != std::string::npos && close > i + 2 && text.compare(close, 2, "}}") == 0) {
                    const std::string key = text.substr(i + 2, close - i - 2);
                    if (auto it = strings.find(key); it != strings.end()) {
                        out += it->second;
                    } else {
                        engine::log::Warn("strings: composite \"" + e.name + "\" names a missing text \"" +
                                          key + "\"");
                        out += "[" + key + "]";
                    }
                    i = close + 2;
                    continue;
                }
            }
            out += text[i++];
        }
        // Stored at once, so a composite may use one that comes earlier in the file. One that
        // names a later composite gets that key's text from an earlier load, or "[key]" if there
        // is none.
        strings[e.name] = std::move(out);
    }
}

// The record of keys already warned about is kept, so clearing and reloading does not log the same
// missing key again.
void StringResourceManager::ClearStrings() {
    strings.clear();
    stringKeys.clear();
}

void StringResourceManager::WarnMissingKey(const std::string& key) const {
    if (warnedKeys_.insert(key).second) engine::log::Warn("strings: no text for key \"" + key + "\"");
}

// Holes stay in the result, and so do doubled braces, since Format is not run here: "{{" remains
// "{{", while the overload with arguments gives "{".
std::string StringResourceManager::GetString(const std::string& key) const {
    auto it = strings.find(key);
    if (it == strings.end()) {
        WarnMissingKey(key);
        return "[" + key + "]";
    }
    return ConvertPlaceholders(it->second, key);
}

std::string StringResourceManager::GetString(const std::string& key,
                                             const std::vector<std::string>& args) const {
    auto it = strings.find(key);
    if (it == strings.end()) {
        WarnMissingKey(key);
        return "[" + key + "]";
    }
    // Conversion comes first because Format knows just the "{n}" form. "%1$s of %2$d" becomes "{0}
    // of {1}", and with the arguments "3" and "10" it reads "3 of 10".
    return Format(ConvertPlaceholders(it->second, key), args, key);
}

std::string StringResourceManager::ConvertPlaceholders(const std::string& text, const std::string& key) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '%') {
            size_t j = i + 1;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
            // A match needs digits, a '$' and one more character that is not a line break.
            if (j > i + 1 && j + 1 < text.size() && text[j] == '$' && text[j + 1] != '\n') {
                // In "%1$s" the digits end at j = 2, where the '$' stands; n is 1, group 0 is
                // written, and i moves on by j + 2 to 4, past the 's'. The type letter is dropped
                // because arguments arrive as finished strings. A number too large for int fails
                // in from_chars and is treated as out of range.
                int n = 0;
                const auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + j, n);
                if (ec == std::errc() && end == text.data() + j && n >= 1 && n <= kPlaceHolderCount) {
                    out += placeHolderGroups[static_cast<size_t>(n - 1)];
                } else {
                    engine::log::Warn("strings: \"" + key + "\" has placeholder " +
                                      text.substr(i, j + 2 - i) +
                                      ", outside %1$ to %20$; it is left as written");
                    out.append(text, i, j + 2 - i);
                }
                i = j + 2;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

std::string StringResourceManager::Format(const std::string& text, const std::vector<std::string>& args,
                                          const std::string& key) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Doubled braces are tested before holes, so "{{0}}" comes out as the literal "{0}" and
        // takes no argument.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            size_t j = i + 1;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
            if (j > i + 1 && j < text.size() && text[j] == '}') {
                size_t n = 0;
                const auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + j, n);
                if (ec == std::errc() && end == text.data() + j && n < args.size()) {
                    // The argument goes straight to the output and is not scanned, so braces
                    // inside a player-visible value cannot act as holes.
                    out += args[n];
                } else {
                    engine::log::Warn("strings: \"" + key + "\" has hole " + text.substr(i, j + 1 - i) +
                                      " but " + std::to_string(args.size()) +
                                      " argument(s); it is left as written");
                    out.append(text, i, j + 1 - i);
                }
                i = j + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

std::string StringResourceManager::Unescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char e = text[++i];
        switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'u': {
                uint32_t cp = 0;
                if (!ReadHex4(text, i + 1, cp)) {
                    out += 'u';  // not four hex digits: the letter stands for itself
                    break;
                }
                // i stood on the 'u' and now stands on the last hex digit; the loop's own ++i then
                // steps past it. The same holds for the 6 added below, the length of a second
                // escape.
                i += 4;
                // A surrogate pair written as two escapes is one character beyond the first 65536.
                uint32_t low = 0;
                if (cp >= 0xD800 && cp <= 0xDBFF && i + 2 < text.size() && text[i + 1] == '\\' &&
                    text[i + 2] == 'u' && ReadHex4(text, i + 3, low) && low >= 0xDC00 && low <= 0xDFFF) {
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600. When the second half is missing or out of range, the first
                    // goes to AppendUtf8 alone and becomes U+FFFD, and what follows is read
                    // separately.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    i += 6;
                }
                AppendUtf8(out, cp);
                break;
            }
            default:
                out += e;
                break;  // \\ \" \' \@ \? and any other
        }
    }
    return out;
}

// Worked out on the first call and then kept, because Exists reads a whole table through the
// reader for each code it asks about. The empty code in front stands for the default table and is
// listed without checking that table.
const std::vector<std::string>& StringResourceManager::GetProvidedIsoCodes() {
    if (!providedIsoCodes) {
        std::vector<std::string> codes{""};
        for (const Language& l : kLanguages) {
            if (std::find(codes.begin(), codes.end(), l.code) != codes.end()) continue;
            if (Exists(std::string(kTablePrefix) + l.code)) codes.emplace_back(l.code);
        }
        providedIsoCodes = std::move(codes);
    }
    return *providedIsoCodes;
}

// "Serbo-Croatian" folds to "serbocroatian", matches the folded "SerboCroatian" and gives "sh". A
// name not in the list, an empty one included, gives "en".
std::string StringResourceManager::GetISOCodeFromLanguage(const std::string& language) {
    const std::string folded = Folded(language);
    for (const Language& l : kLanguages)
        if (Folded(l.name) == folded) return l.code;
    return "en";
}

std::string StringResourceManager::GetISOCodeFromSystemLanguage() {
    return GetISOCodeFromLanguage(engine::Application::SystemLanguage());
}

// to_chars writes the shortest digits that read back as the same double, with a '.' whatever the
// locale: 0.5 gives "0.5" and 3.0 gives "3". A float widened to double shows its extra digits, so
// 0.1f reads "0.10000000149011612". The buffer is ample for this form, which needs at most 24
// characters.
std::string StringResourceManager::FloatText(double v) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}
