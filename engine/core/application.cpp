/*
 * Keeps process-wide settings and two small services in static state. The language is worked out
 * from the locale environment on first request and then kept, unless a caller has set one. Opening
 * a link records it first, then hands it to the installed opener or, with none installed, writes
 * it to the log.
 */
#include "engine/core/application.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "engine/core/log.h"

namespace engine {

int Application::targetFrameRate = 50;
std::string Application::identifier = "com.vorlane.game";
std::string Application::version = "1.1.6";
std::function<void(const std::string&)> Application::urlOpener;
bool Application::isHeadless = true;

namespace {
std::string g_language;
std::string g_lastUrl;

std::string LanguageFromLocale() {
    static constexpr std::array<std::pair<const char*, const char*>, 34> kNames{{
        {"en", "English"},    {"fr", "French"},     {"de", "German"},    {"es", "Spanish"},
        {"it", "Italian"},    {"pt", "Portuguese"}, {"nl", "Dutch"},     {"pl", "Polish"},
        {"sv", "Swedish"},    {"da", "Danish"},     {"fi", "Finnish"},   {"cs", "Czech"},
        {"sk", "Slovak"},     {"sl", "Slovenian"},  {"hu", "Hungarian"}, {"ro", "Romanian"},
        {"bg", "Bulgarian"},  {"el", "Greek"},      {"et", "Estonian"},  {"lv", "Latvian"},
        {"lt", "Lithuanian"}, {"ga", "Irish"},      {"mt", "Maltese"},   {"hr", "Croatian"},
        {"is", "Icelandic"},  {"nb", "Norwegian"},  {"no", "Norwegian"}, {"ru", "Russian"},
        {"uk", "Ukrainian"},  {"tr", "Turkish"},    {"ja", "Japanese"},  {"ko", "Korean"},
        {"zh", "Chinese"},    {"vi", "Vietnamese"},
    }};
    // The first variable that is set and not empty wins. Only its first two characters count:
    // "fr_CA.UTF-8" gives "fr" and so French, while "C" matches no entry and falls through to
    // English.
    const char* env = std::getenv("LC_ALL");
    if (!env || !*env) env = std::getenv("LC_MESSAGES");
    if (!env || !*env) env = std::getenv("LANG");
    std::string code = env ? std::string(env).substr(0, 2) : "";
    for (auto& [c, name] : kNames)
        if (code == c) return name;
    return "English";
}
}  // namespace

std::string Application::SystemLanguage() {
    // Empty means not yet known, so setting an empty language makes the next call read the locale
    // again.
    if (g_language.empty()) g_language = LanguageFromLocale();
    return g_language;
}
void Application::SetSystemLanguage(std::string language) {
    g_language = std::move(language);
}

void Application::OpenURL(const std::string& url) {
    g_lastUrl = url;
    if (urlOpener)
        urlOpener(url);
    else
        log::Info("open url: " + url);
}
const std::string& Application::LastOpenedURL() {
    return g_lastUrl;
}

}  // namespace engine
