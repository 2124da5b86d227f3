/*
 * Lays the icon out as a two by two grid in which every length is a share of the size, so one
 * routine serves any size.
 */
#include "scene/AppIcon.h"

#include <string>

#include "scene/BoardPictures.h"
#include "scene/PanelsKit.h"

namespace scene {

engine::DrawList AppIconPicture(int size) {
    engine::DrawList list;
    list.background = kit::Theme::MenuBg;
    const float s = static_cast<float>(size);
    const float tile = 0.39f * s, gap = 0.06f * s;
    // Centre of the first row and column: at size 100 the tiles are 39 wide with a gap of 6, so
    // the centres fall at 27.5 and 72.5.
    const float first = (s - 2 * tile - gap) / 2 + tile / 2;
    for (int i = 0; i < 4; ++i) {
        engine::Vec2 centre{first + (i % 2) * (tile + gap), first + (i / 2) * (tile + gap)};
        engine::DrawItem block;
        block.center = centre;
        block.size = {tile, tile};
        block.sprite = BlockPictures()[static_cast<std::size_t>(i)];
        list.items.push_back(block);
        // Below 32 pixels a digit would be a smudge of two or three: the tiles show alone.
        if (size < 32) continue;
        engine::DrawItem label;
        label.kind = engine::DrawItem::Kind::Text;
        label.center = centre;
        label.size = {tile, tile};
        label.text = std::to_string(2 << i);
        // The fourth label, 16, has two digits and so gets a smaller font.
        label.fontPx = (i < 3 ? 0.22f : 0.18f) * s;
        label.bold = true;
        label.color = engine::Color::White();
        list.items.push_back(label);
    }
    return list;
}

}  // namespace scene
