#pragma once
// A manager's portrait or icon atlas: one sheet of the sprite registry, whose sprites are looked up by
// name. An atlas with no sheet, or a name the sheet lacks, gives no sprite (nullptr).

#include <string>

#include "engine/render/sprite.h"

struct SpriteAtlas {
    std::string sheet;  // the sprite sheet's name, "characters"

    const engine::Sprite* GetSprite(const std::string& name) const {
        if (sheet.empty()) return nullptr;
        const engine::SpriteSheet* s = engine::Sprites::FindSheet(sheet);
        return s ? s->GetSprite(name) : nullptr;
    }
};
