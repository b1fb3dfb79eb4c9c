#pragma once
// One localised string table: texts by key, read from XML text resources ("Strings/strings" for the default
// language, "Strings/strings-" + a language code for each translation, "Strings/composites" for texts built
// from other texts). A resource is an XML document whose root's children each carry a "name" attribute (the
// key) and the text as inner text, with backslash escapes ("\n", "\"", "\u00e9") as in Android resources.
//
// Texts keep Android-style positional placeholders ("%1$s", "%2$d"); a look-up turns them into numbered holes
// ("{0}", "{1}") and fills those from its arguments. Nothing here throws on bad data: a missing key, table,
// composite key or placeholder is logged and leaves a visible marker ("[key]", or the placeholder as written)
// rather than stopping the game.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

// Reads a text resource by name; nullopt when there is none.
using TextResourceReader = std::function<std::optional<std::string>(const std::string& name)>;

// The game's own resources: "Strings/strings-fr" is assets/strings/strings-fr.xml (folder names in lower
// case).
std::optional<std::string> ReadTextResource(const std::string& name);

class StringResourceManager {
public:
    // The shape of a placeholder: a percent sign, its number, a dollar sign and one type letter.
    static constexpr const char* placeHoldersRegEx = "%(\\d+)\\$.";
    static constexpr int kPlaceHolderCount = 20;  // %1$ to %20$
    // Entry i is "{i}": what placeholder number i + 1 becomes.
    static std::array<std::string, kPlaceHolderCount> placeHolderGroups;

    explicit StringResourceManager(TextResourceReader reader = ReadTextResource);

    // Loads "Strings/strings" (no code) or "Strings/strings-" + code over the present texts; a code that has
    // no table is cut before its last '-' and tried again ("zh-rTW" falls back to "zh"). False, with nothing
    // changed, when no table is found or it is not readable XML.
    bool LoadStrings(const std::optional<std::string>& langIsoCode, bool loadComposites);
    void LoadComposites();
    void ClearStrings();

    // The keys of the last table loaded, in file order.
    std::vector<std::string> GetStringKeys() const { return stringKeys; }
    bool ContainsString(const std::string& key) const { return strings.count(key) > 0; }

    // The text with its placeholders turned into holes, or "[" + key + "]" when the key is missing.
    std::string GetString(const std::string& key) const;
    // The same, with hole {i} filled by args[i]. A hole with no argument stays as written.
    std::string GetString(const std::string& key, const std::vector<std::string>& args) const;
    template <class A, class... More>
    std::string GetString(const std::string& key, const A& first, const More&... more) const {
        return GetString(key, std::vector<std::string>{ToText(first), ToText(more)...});
    }

    // "" (the default table) and then every language code of the language list, in its order and once each,
    // whose table exists. Worked out on the first call and kept.
    const std::vector<std::string>& GetProvidedIsoCodes();

    // The code for a language name ("French" → "fr", "Chinese Traditional" → "zh-rTW"); "en" for any other.
    static std::string GetISOCodeFromLanguage(const std::string& language);
    static std::string GetISOCodeFromSystemLanguage();

    // Placeholder conversion alone: "%1$s" → "{0}"; numbers outside 1..20 stay as written.
    static std::string ConvertPlaceholders(const std::string& text, const std::string& key);
    // Fills "{i}" holes; "{{" and "}}" stand for literal braces, any other brace is kept as it is.
    static std::string Format(const std::string& text, const std::vector<std::string>& args,
                              const std::string& key);
    // Android resource escapes: \n \t \r \\ \" \' \@ \? \uXXXX; another escaped character stands for itself.
    static std::string Unescape(const std::string& text);

    std::map<std::string, std::string> strings;
    std::vector<std::string> stringKeys;
    std::optional<std::vector<std::string>> providedIsoCodes;

private:
    static std::string ToText(const std::string& s) { return s; }
    static std::string ToText(const char* s) { return s ? s : ""; }
    template <class N, class = std::enable_if_t<std::is_arithmetic_v<N>>>
    static std::string ToText(N n) {
        if constexpr (std::is_same_v<N, bool>)
            return n ? "True" : "False";
        else if constexpr (std::is_integral_v<N>)
            return std::to_string(n);
        else
            return FloatText(static_cast<double>(n));
    }
    static std::string FloatText(double v);
    bool Exists(const std::string& resource) const;
    void WarnMissingKey(const std::string& key) const;

    TextResourceReader reader_;
    mutable std::set<std::string> warnedKeys_;  // a missing key is logged once, not at every frame that asks
};
