/*
 * Turns resource paths into shared sprites, and draws or measures them. LoadList answers from a
 * cache; on a miss it reads a JSON file through Parse or wraps a lone PNG, and stores the
 * resulting list even when it is empty. Both Load overloads and LoadSheet pick from that list. A
 * sprite without a texture goes the vector shape way in Draw and WorldBounds; one with a texture
 * becomes a rectangle sized by pixelsPerUnit and shifted by its pivot. DrawFitted builds on those
 * two. The cache and the set of reported names are static and unlocked, and ClearCache empties
 * both together.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/content/ResourceIndex.h"
#include "engine/loop/Log.h"
#include "engine/object/FieldTable.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

struct SheetEntry {
    std::string name;
    std::vector<float> rect;
    Vec2 pivot{0.5f, 0.5f};
    static void Describe(FieldTable<SheetEntry>& t) {
        t.Field("name", &SheetEntry::name, "the sprite's name in the sheet")
            .Field("rect", &SheetEntry::rect, "[x, y, w, h] in texels from the image's top-left")
            .Field("pivot", &SheetEntry::pivot, "fraction of the rect from its bottom-left");
    }
};

struct SpriteFile {
    std::string image;
    std::vector<float> rect;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    std::vector<VectorShape> shapes;
    std::vector<SheetEntry> sprites;
    static void Describe(FieldTable<SpriteFile>& t) {
        t.Field("image", &SpriteFile::image, "resource path of the PNG")
            .Field("rect", &SpriteFile::rect, "[x, y, w, h] in texels from the image's top-left")
            .Field("pivot", &SpriteFile::pivot, "image: fraction of the rect; shapes: a point in their units")
            .Field("pixelsPerUnit", &SpriteFile::pixelsPerUnit, "texels per world unit")
            .Field("shapes", &SpriteFile::shapes, "vector shapes (a vector sprite)")
            .Field("sprites", &SpriteFile::sprites, "named regions of the image (a sheet)");
    }
};

class SpriteContext final : public FieldContext {
public:
    explicit SpriteContext(std::string where) : where(std::move(where)) {}
    std::string Where() const override { return where; }

private:
    std::string where;
};

using SpriteList = std::vector<std::shared_ptr<const Sprite>>;

std::map<std::string, SpriteList, std::less<>>& Cache() {
    static auto* cache = new std::map<std::string, SpriteList, std::less<>>(); // never destroyed, as textures
    return *cache;
}

std::set<std::string, std::less<>>& Reported() {
    static std::set<std::string, std::less<>> reported;
    return reported;
}

// An empty result stands for the whole image, which the users of a rect recognise by its
// non-positive width or height. A list such as [0, 0, 64] has three values, so it is logged and
// treated the same way.
Rect ToRect(const std::vector<float>& values, std::string_view where) {
    if (values.empty()) return {};
    if (values.size() != 4 || values[2] <= 0 || values[3] <= 0) {
        Log::Warning(where, ": rect must be [x, y, w, h] with a positive size; the whole image is used");
        return {};
    }
    return {values[0], values[1], values[2], values[3]};
}

SpriteList Parse(std::string_view path, const Json& json) {
    SpriteList list;
    SpriteFile file;
    // Shapes measure their pivot in their own units, so the default becomes their origin instead
    // of the 0.5 fraction. It has to be set before ReadFields, so that a pivot given in the file
    // replaces it.
    if (json.contains("shapes")) file.pivot = {0, 0};
    SpriteContext ctx("sprite " + std::string(path));
    ReadFields(RecordFields<SpriteFile>(), &file, json, ctx);

    // The presence of the key decides, even with an empty array: image, rect and sprites are then
    // ignored.
    if (json.contains("shapes")) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = std::string(path);
        sprite->shapes = std::move(file.shapes);
        sprite->pivot = file.pivot;
        list.push_back(sprite);
        return list;
    }
    const std::string image = file.image.empty() ? std::string(path) : file.image;
    std::shared_ptr<Texture> texture = Texture::Load(image);
    if (!texture) return list;
    // Draw and WorldBounds divide by this value, so zero or a negative number falls back to 100.
    const float ppu = file.pixelsPerUnit > 0 ? file.pixelsPerUnit : 100.0f;
    if (file.sprites.empty()) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = std::string(path);
        sprite->texture = texture;
        sprite->rect = ToRect(file.rect, ctx.Where());
        sprite->pixelsPerUnit = ppu;
        sprite->pivot = file.pivot;
        list.push_back(sprite);
    }
    // Sheet entries share the texture and the scale but use their own rect and pivot; those at
    // file level apply only when there are no entries.
    for (const SheetEntry& entry : file.sprites) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = entry.name;
        sprite->texture = texture;
        sprite->rect = ToRect(entry.rect, ctx.Where() + ": " + entry.name);
        sprite->pixelsPerUnit = ppu;
        sprite->pivot = entry.pivot;
        list.push_back(sprite);
    }
    return list;
}

// The reference points into a std::map node, so later loads leave it valid, but ClearCache does
// not.
const SpriteList& LoadList(std::string_view path) {
    auto& cache = Cache();
    // An empty list counts as a hit, so a missing or broken path is neither read nor logged again
    // until ClearCache.
    if (auto found = cache.find(path); found != cache.end()) return found->second;
    SpriteList list;
    ResourceIndex* index = ResourceIndex::Current();
    if (index && index->FilePath(path, {"json"})) {
        if (const Json* json = index->LoadJson(path); json && json->is_object()) list = Parse(path, *json);
        else if (json) Log::Warning("sprite ", path, ": not a JSON object");
    } else if (index && index->FilePath(path, {"png"})) {
        if (std::shared_ptr<Texture> texture = Texture::Load(path)) {
            auto sprite = std::make_shared<Sprite>();
            sprite->name = std::string(path);
            // The rect, pivot and pixelsPerUnit keep the defaults of Sprite: whole image, centre,
            // 100.
            sprite->texture = texture;
            list.push_back(sprite);
        }
    } else {
        Log::Warning("sprite \"", path, "\" not found");
    }
    return cache.emplace(std::string(path), std::move(list)).first->second;
}

/// The part of `rect` (texels from the top-left; empty: the whole texture) that a
/// window measured from the rect's bottom-left selects, kept inside the rect.
Rect Windowed(const TextureTransform* window, Rect rect, const Texture& texture) {
    // Fractions need a real size to multiply, so the empty rect is first replaced by the texture's
    // full extent.
    if (rect.width <= 0 || rect.height <= 0)
        rect = {0, 0, static_cast<float>(texture.Width()), static_cast<float>(texture.Height())};
    auto span = [](float offset, float scale, float& lo, float& hi) {
        lo = std::clamp(offset, 0.0f, 1.0f);
        hi = std::clamp(offset + scale, 0.0f, 1.0f);
        // A negative scale selects the span below the offset: offset 1 with scale -1 gives 1 and
        // 0, swapped to 0 and 1. The result is never mirrored.
        if (hi < lo) std::swap(lo, hi);
    };
    // For a 64 by 32 rect at (0, 0), offset (0, 0.5) and scale (1, 0.5) give v0 = 0.5 and v1 = 1,
    // hence row 0 and height 16: the upper half.
    float u0, u1, v0, v1;
    span(window->offset.x, window->scale.x, u0, u1);
    span(window->offset.y, window->scale.y, v0, v1);
    // v runs up from the bottom, texel rows down from the top.
    return {rect.x + u0 * rect.width, rect.y + (1 - v1) * rect.height, (u1 - u0) * rect.width, (v1 - v0) * rect.height};
}

} // namespace

void Sprite::Draw(DrawContext& context, const Affine2& transform, Color tint, const ShapePalette* palette,
                  const TextureTransform* window) const {
    if (!texture) {
        // The shift by -pivot is the right-hand factor, so it acts first and brings the pivot to
        // the local origin before any rotation or scale. The window has no effect on shapes.
        DrawShapes(context, shapes, transform * Affine2{1, 0, 0, 1, -pivot.x, -pivot.y}, tint, palette);
        return;
    }
    // A 200 texel wide rect at 100 pixels per unit is 2 units wide; with pivot.x at 0.5 it runs
    // from -1 to 1.
    const float w = (rect.width > 0 ? rect.width : static_cast<float>(texture->Width())) / pixelsPerUnit;
    const float h = (rect.height > 0 ? rect.height : static_cast<float>(texture->Height())) / pixelsPerUnit;
    const float left = -pivot.x * w, bottom = -pivot.y * h;
    TextureQuad quad{{transform.Apply({left, bottom}), transform.Apply({left + w, bottom}),
                      transform.Apply({left + w, bottom + h}), transform.Apply({left, bottom + h})},
                     rect};
    // Only the source changes: the selected part is stretched over the full quad, which is why
    // WorldBounds needs no window.
    if (window) quad.source = Windowed(window, rect, *texture);
    context.DrawTexture(*texture, quad, tint);
}

bool Sprite::WorldBounds(const Affine2& transform, Bounds& out) const {
    if (!texture) return ShapesBounds(shapes, transform * Affine2{1, 0, 0, 1, -pivot.x, -pivot.y}, out);
    // The size and pivot arithmetic must stay the same as in Draw, or the box no longer matches
    // the picture.
    const float w = (rect.width > 0 ? rect.width : static_cast<float>(texture->Width())) / pixelsPerUnit;
    const float h = (rect.height > 0 ? rect.height : static_cast<float>(texture->Height())) / pixelsPerUnit;
    const float left = -pivot.x * w, bottom = -pivot.y * h;
    // Rotation or mirroring can make any corner the extreme one, so all four are transformed
    // before taking the minimum and maximum.
    const Vec2 corners[4] = {transform.Apply({left, bottom}), transform.Apply({left + w, bottom}),
                             transform.Apply({left + w, bottom + h}), transform.Apply({left, bottom + h})};
    Vec2 lo = corners[0], hi = corners[0];
    for (Vec2 c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    out = Bounds::FromMinMax({lo.x, lo.y, 0}, {hi.x, hi.y, 0});
    return true;
}

void Sprite::DrawFitted(DrawContext& context, const Rect& rect, const Affine2& toScreen, Color tint) const {
    Bounds own;
    // Measured with the identity transform, in the sprite's own units. A zero width or height
    // would divide by zero below, so such a sprite is not drawn.
    if (!WorldBounds(Affine2{}, own) || own.size.x <= 0 || own.size.y <= 0) return;
    // The smaller ratio fits both ways: a 2 by 1 sprite in a 100 by 100 rect gets min(50, 100) =
    // 50 and covers 100 by 50.
    const float scale = std::min(rect.width / own.size.x, rect.height / own.size.y);
    const Vec2 middle = rect.Center();
    // The translation carries the centre of the box, not the pivot, to the middle of the rect.
    const Affine2 fit{scale, 0, 0, scale, middle.x - scale * own.center.x, middle.y - scale * own.center.y};
    Draw(context, toScreen * fit, tint);
}

std::shared_ptr<const Sprite> Sprite::Load(std::string_view resourcePath) {
    const SpriteList& list = LoadList(resourcePath);
    return list.empty() ? nullptr : list.front();
}

std::shared_ptr<const Sprite> Sprite::Load(std::string_view resourcePath, std::string_view spriteName) {
    const SpriteList& list = LoadList(resourcePath);
    for (const auto& sprite : list)
        if (sprite->name == spriteName) return sprite;
    // An empty list is not reported here, since the name is not what failed; otherwise each path
    // and name pair is logged once.
    if (!list.empty() && Reported().insert(std::string(resourcePath) + "#" + std::string(spriteName)).second)
        Log::Warning("sprite sheet ", resourcePath, " has no sprite \"", spriteName, "\"");
    return nullptr;
}

std::vector<std::shared_ptr<const Sprite>> Sprite::LoadSheet(std::string_view resourcePath) {
    return LoadList(resourcePath);
}

void Sprite::ClearCache() {
    // Sprites still held through a shared pointer live on; a later Load of the same path builds
    // new ones.
    Cache().clear();
    Reported().clear();
}

} // namespace engine
