#pragma once
// What the game asks of the platform it runs on: frame rate, language, identity, links.

#include <functional>
#include <string>

namespace engine {

class Application {
public:
    static int targetFrameRate;
    static std::string identifier;  // the application id used in store links
    static std::string version;
    // The player's language as an English name ("English", "French", ...), from the locale.
    static std::string SystemLanguage();
    static void SetSystemLanguage(std::string language);  // tests and the --language option
    // Opens a web page or store link. The windowed runner installs the real opener; headless
    // runs log the link so tests can read it.
    static void OpenURL(const std::string& url);
    static std::function<void(const std::string&)> urlOpener;
    static const std::string& LastOpenedURL();
    static bool isHeadless;
};

}  // namespace engine
