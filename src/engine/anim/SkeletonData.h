#pragma once
// The shared, immutable description of a skeleton: bones, slots in draw order,
// skins of attachments, event definitions and animations, loaded from JSON under
// content/ by resource path and cached. Skeleton (the instance) and AnimationState
// read it; nothing changes it once loaded.
//
// The file (every member optional unless said; angles in degrees, lengths in world
// units at scale 1, y up; colours "#RRGGBB" or "#RRGGBBAA"):
//
//   {"defaultMix": 0.1,                          crossfade between animations, s (0)
//    "bones": [                                  parents before children
//      {"name": "root"},                         the first bone is the root
//      {"name": "hip", "parent": "root", "x": 0, "y": 0.72, "rotation": 0,
//       "scaleX": 1, "scaleY": 1, "shearX": 0, "shearY": 0, "length": 0.3}],
//    "slots": [                                  draw order, back to front
//      {"name": "body", "bone": "hip", "color": "#FFFFFF", "attachment": "body"}],
//    "skins": {                                  skin -> slot -> attachment name -> attachment
//      "default": {"body": {"body": {"shapes": [
//          {"kind": "LINE", "points": [[0, 0], [0.42, 0]], "width": 0.06, "paint": "ink"}]}}},
//      "Gold": {"weapon": {"sword": {"type": "region", "texture": "Sprites/Weapons",
//          "region": [0, 0, 64, 16], "x": 0.2, "y": 0, "width": 0.4, "height": 0.1,
//          "rotation": 0, "color": "#FFFFFF"}}}},
//    "events": {"Hit": {}, "Sound": {"string": "", "float": 0, "int": 0}},
//    "animations": {
//      "Walk": {"duration": 0.8,                 default: the last key's time
//        "bones": {"hip": {
//          "rotate":    [{"time": 0, "angle": 5, "curve": [0.4, 0, 0.6, 1]}, {"time": 0.4, "angle": -5}],
//          "translate": [{"time": 0, "x": 0, "y": 0.02, "curve": "stepped"}],
//          "scale":     [{"time": 0, "x": 1, "y": 1}],
//          "shear":     [{"time": 0, "x": 0, "y": 0}]}},
//        "slots": {"weapon": {
//          "attachment": [{"time": 0, "name": "sword"}, {"time": 0.5, "name": null}],
//          "color":      [{"time": 0, "color": "#FFFFFFFF", "curve": "linear"}]}},
//        "events": [{"time": 0.3, "name": "Sound", "string": "Swing", "float": 0.5, "int": 0}]}}}
//
// Attachments: "type" "shapes" (the default) draws VectorShape records in the bone's
// space (a shape's "paint" "ink" or "accent" takes the renderer's side colours);
// "region" draws a texture rectangle (region [x, y, width, height] in texels from
// the image's top-left corner, absent for the whole image) centred at (x, y) in bone
// space, `width` by `height` units, turned by `rotation`. Keys: "curve" is "linear" (default), "stepped" or [cx1, cy1, cx2, cy2];
// an event key's values default to the event's.
//
// Bad data never stops a load: a malformed entry, an unknown bone, slot, skin,
// attachment or event name, or a wrong-typed value is logged as one line naming the
// resource and the key, and that entry is skipped (or takes its default).
//
// Data loaded by resource path reads its bones, slots, events and default skin at
// once and keeps every other skin and every animation as text until it is first
// asked for (a file holds many more than a match uses): the faults of such an entry
// are logged at that first use. Main thread only, like the resource index.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/content/Json.h"
#include "engine/object/Math.h"
#include "engine/render/VectorShape.h"

namespace engine {

class ResourceIndex;

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1; ///< -1 for a root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    float length = 0;
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    Color color = Color::White();
    std::string attachment; ///< setup attachment name, "" for none
};

/// Something a slot shows: vector shapes, or a texture region, in its bone's space.
struct Attachment {
    enum class Type : uint8_t { SHAPES, REGION };
    std::string name;
    Type type = Type::SHAPES;
    std::vector<VectorShape> shapes;
    // REGION
    std::string texture; ///< resource path of the image
    Rect region{};       ///< texels; empty for the whole texture
    Vec2 offset{};       ///< centre in bone space
    Vec2 size{};
    float rotation = 0;
    Color color = Color::White();

    /// The region's corners in bone space (bottom-left, bottom-right, top-right, top-left).
    void RegionCorners(Vec2 out[4]) const;
};

struct Skin {
    std::string name;
    /// Per slot index: attachment name -> attachment.
    std::vector<std::map<std::string, std::unique_ptr<Attachment>, std::less<>>> attachments;

    const Attachment* Find(int slot, std::string_view name) const;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class SkeletonData {
public:
    std::string name; ///< the resource path it came from (for log lines)
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    /// The skins read so far; skins[0] is "default" (always present).
    std::vector<std::unique_ptr<Skin>> skins;
    std::vector<EventData> events;
    /// The animations read so far (all of them after ReadAll).
    std::vector<std::shared_ptr<const Animation>> animations;
    float defaultMix = 0;

    /// The data of a resource through the current resource index, parsed once and
    /// cached; null (logged, naming the path) when missing or not a skeleton.
    static std::shared_ptr<const SkeletonData> Load(std::string_view resourcePath);
    static std::shared_ptr<const SkeletonData> Load(ResourceIndex& index, std::string_view resourcePath);
    /// Builds data from a parsed document; `name` names it in log lines. Never fails:
    /// bad parts are logged and skipped.
    static std::shared_ptr<SkeletonData> Parse(const Json& document, std::string name);
    /// Forgets every cached skeleton (tests; content does not change while running).
    static void ClearCache();

    int FindBone(std::string_view bone) const;
    int FindSlot(std::string_view slot) const;
    int FindEvent(std::string_view event) const;
    const Skin* FindSkin(std::string_view skin) const;
    const Skin& DefaultSkin() const { return *skins.front(); }
    /// Null when there is no such animation (a normal answer, not logged).
    const Animation* FindAnimation(std::string_view animation) const;
    std::shared_ptr<const Animation> FindAnimationShared(std::string_view animation) const;
    /// Reads every skin and animation not read yet (content checks; the game reads
    /// each at its first use).
    void ReadAll() const;

private:
    struct Unread;
    /// Entries still kept as text (null once all are read, and for parsed documents).
    /// Reading one changes the data only as a cache does, hence mutable.
    mutable std::unique_ptr<Unread> unread;

    const Skin* ReadSkinText(std::string_view skin) const;
    const std::shared_ptr<const Animation>* FindRead(std::string_view animation) const;
    static std::shared_ptr<SkeletonData> ReadOutlined(ResourceIndex& index, std::string_view resourcePath);

public:
    SkeletonData();
    ~SkeletonData();
};

} // namespace engine
