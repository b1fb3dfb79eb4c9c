/*
 * Small components for trying out adverts, XML reading and key polling. The advert buttons look up
 * the shared advert manager at each press and log when there is none. The level reader fills its
 * list once, in Start.
 */
#include "framework/utility/samples.h"

#include <pugixml.hpp>

#include "engine/core/log.h"
#include "engine/ui/input.h"
#include "services/ads/ad_manager1.h"

void Testtt::ShowAds() {
    if (AdManager1* ads = AdManager1::instance.Get())
        ads->ShowAdUnit("", false);
    else
        engine::log::Info("Testtt: interstitial requested, but there is no advert manager");
}

void Testtt::ShowReward() {
    if (!AdManager1::instance)
        engine::log::Info("Testtt: rewarded video requested, but there is no advert manager");
    else
        engine::log::Info(
            "Testtt: rewarded video requested; the advert manager shows no rewarded videos yet");
}

void LoadXmlData::Start() {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(GameAsset.c_str());
    if (!parsed) {
        engine::log::Warn(std::string("LoadXmlData: the level text is not XML: ") + parsed.description());
        return;
    }
    // The XPath finds level elements at any depth, not just under the root.
    for (const pugi::xpath_node& found : doc.select_nodes("//level")) {
        const pugi::xml_node level = found.node();
        std::map<std::string, std::string> entry;
        // A missing child or attribute reads as an empty string, so these keys exist in each
        // entry.
        entry["name"] = level.child("name").text().as_string();
        entry["tutorial"] = level.child("tutorial").text().as_string();
        for (pugi::xml_node object : level.children("object"))
            entry[object.attribute("name").as_string()] = object.text().as_string();
        // Written after the objects, so it replaces an object called "finaltext"; an object called
        // "name" or "tutorial" replaces the value set above.
        entry["finaltext"] = level.child("finaltext").text().as_string();
        levels.push_back(std::move(entry));
    }
}

void Demo::Update() {
    (void)engine::InputState::Current().GetKeyDown("K");
}
