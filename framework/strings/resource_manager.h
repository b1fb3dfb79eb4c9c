#pragma once
// The scene component that builds the game's one string table when its object is created: the default
// table, then the table of the player's language over it (texts it lacks keep their default wording), each
// followed by the composites. Look-ups are static, so any code can ask for a text without a reference.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "framework/strings/string_resource_manager.h"

class ResourceManager : public engine::Component {
public:
    // A language code to use in place of the system's, honoured in debug builds only (set on the object).
    std::string debugIsoCode;

    static inline std::unique_ptr<StringResourceManager> stringResources;
    // Whether this is a debug build (VORLANE_DEBUG_BUILD defined); tests may change it.
    static bool debugBuild;
    // Where the tables are read from; the game's assets unless a test replaces it.
    static inline TextResourceReader reader = ReadTextResource;

    // Builds the table when there is none yet or the language differs from the one loaded; a scene that
    // follows another in the same language keeps the table it has. Scene builders call it when they add the
    // object, because the object's Awake runs only once the whole scene is built, after its texts are set.
    void Awake() override;
    static void LoadTables(const std::string& debugIsoCode = "");
    // The language code of the table loaded, empty before any.
    static const std::string& LoadedIsoCode() { return loadedIsoCode_; }

    // Until a ResourceManager has been created every key reads as missing ("[key]").
    static std::vector<std::string> GetStringKeys();
    static std::string GetString(const std::string& key);
    static std::string GetString(const std::string& key, const std::vector<std::string>& args);
    template <class A, class... More>
    static std::string GetString(const std::string& key, const A& first, const More&... more) {
        if (!stringResources) return GetString(key);
        return stringResources->GetString(key, first, more...);
    }

private:
    static inline std::string loadedIsoCode_;
};
