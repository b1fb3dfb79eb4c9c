#pragma once
// Developer samples and empty markers that scenes may carry: advert test buttons, a sample level reader,
// and components with no behaviour. None belongs in a player-facing scene except the markers.

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"

// Advert test buttons: an interstitial with no placement name (pacing applies) and a rewarded video with
// no reward.
class Testtt final : public engine::Component {
public:
    void ShowAds();
    void ShowReward();
};

// Sample level reader: on its first frame parses `GameAsset` as XML; each "level" element becomes one
// dictionary with "name", "tutorial", one entry per "object" child (keyed by its "name" attribute) and
// "finaltext". Nothing reads `levels`.
class LoadXmlData final : public engine::Component {
public:
    std::string GameAsset;  // the XML text (scene value)
    std::vector<std::map<std::string, std::string>> levels;

    void Start() override;
};

class DestroyOnHit final : public engine::Component {};
class screenFit final : public engine::Component {};

// Polls the K key every frame and ignores it.
class Demo final : public engine::Component {
public:
    void Update() override;
};
