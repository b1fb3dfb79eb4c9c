#include "framework/strings/resource_manager.h"

#include "engine/core/log.h"

#ifdef VORLANE_DEBUG_BUILD
bool ResourceManager::debugBuild = true;
#else
bool ResourceManager::debugBuild = false;
#endif

void ResourceManager::Awake() {
    LoadTables(debugIsoCode);
}

void ResourceManager::LoadTables(const std::string& debugIsoCode) {
    const std::string code = debugBuild && !debugIsoCode.empty()
                                 ? debugIsoCode
                                 : StringResourceManager::GetISOCodeFromSystemLanguage();
    // Every scene carries the tables; reading the XML again at each scene change would only repeat work.
    if (stringResources && code == loadedIsoCode_) return;
    stringResources = std::make_unique<StringResourceManager>(reader);
    loadedIsoCode_ = code;
    // A missing default table is logged by the loader; the language table then stands alone, and keys it
    // lacks read as "[key]".
    stringResources->LoadStrings(std::nullopt, true);
    stringResources->LoadStrings(code, true);
    engine::log::Info(std::string("strings: ") + std::to_string(stringResources->strings.size()) +
                      " texts, language \"" + code + "\"");
}

std::vector<std::string> ResourceManager::GetStringKeys() {
    return stringResources ? stringResources->GetStringKeys() : std::vector<std::string>{};
}

std::string ResourceManager::GetString(const std::string& key) {
    if (!stringResources) {
        engine::log::Warn("strings: \"" + key + "\" asked for before any string table was loaded");
        return "[" + key + "]";
    }
    return stringResources->GetString(key);
}

std::string ResourceManager::GetString(const std::string& key, const std::vector<std::string>& args) {
    if (!stringResources) return GetString(key);
    return stringResources->GetString(key, args);
}
