// Reading skeleton data from its JSON document (the format is in SkeletonData.h).
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numeric>

#include "engine/anim/SkeletonData.h"
#include "engine/anim/SkeletonDataRead.h"
#include "engine/loop/Log.h"
#include "engine/object/FieldTable.h"

namespace engine {

namespace {

/// Names the place being read in log lines ("Units/Archer: animations.Walk.bones.hip").
class LoadContext : public FieldContext {
public:
    explicit LoadContext(std::string where) : where(std::move(where)) {}
    std::string Where() const override { return where; }
    std::string where;
};

// Fills one SkeletonData from JSON, going on past bad input: an entry or member that cannot be
// read is logged through Bad and then skipped or left at its default, so one mistake does not stop
// the load. It is used in two ways. Load reads a whole document; LoadSkin and LoadAnimationEntry
// read a single piece, and for that the data must already hold the bones, slots and events which
// the piece refers to by name.
class Loader {
public:
    explicit Loader(SkeletonData& data) : data(data) {}

    void Load(const Json& document) {
        Expect(document, {"defaultMix", "bones", "slots", "skins", "events", "animations"}, "");
        if (auto it = document.find("defaultMix"); it != document.end()) {
            float mix = 0;
            if (ReadNumber(*it, mix, "defaultMix") && mix < 0) {
                Bad("defaultMix", "must not be negative");
                mix = 0;
            }
            data.defaultMix = mix;
        }
        // The order matters because later sections look up names in what earlier ones stored.
        // Slots need bones, skins need slots, and animations need bones, slots and events. Reading
        // animations before events, for example, would drop their event keys as unknown.
        LoadBones(Member(document, "bones", Json::value_t::array));
        LoadSlots(Member(document, "slots", Json::value_t::array));
        LoadSkins(Member(document, "skins", Json::value_t::object));
        LoadEvents(Member(document, "events", Json::value_t::object));
        LoadAnimations(Member(document, "animations", Json::value_t::object));
    }

private:
    // Logging and small readers -------------------------------------------------
    void Bad(std::string_view where, std::string_view what) const {
        if (where.empty()) Log::Warning("Skeleton data ", data.name, ": ", what);
        else Log::Warning("Skeleton data ", data.name, ": ", where, ": ", what);
    }

    // Builds the dotted path shown in log lines. An empty first part adds no dot: "" and "bones"
    // give "bones", while "skins" and "default" give "skins.default".
    static std::string Join(std::string_view a, std::string_view b) {
        std::string out(a);
        if (!out.empty()) out += '.';
        out += b;
        return out;
    }

    /// The member of the wanted type, or null (logged when present with another type).
    const Json* Member(const Json& object, const char* key, Json::value_t type, std::string_view where = "") const {
        // An explicit null counts as absent and is not logged. The pointer returned points into
        // the document, so it is good only while the document lives and is not changed.
        auto it = object.find(key);
        if (it == object.end() || it->is_null()) return nullptr;
        if (it->type() != type) {
            Bad(Join(where, key), type == Json::value_t::array ? "expected a list" : "expected an object");
            return nullptr;
        }
        return &*it;
    }

    /// Logs the members of `object` that are not in `known`.
    void Expect(const Json& object, std::initializer_list<std::string_view> known, std::string_view where) const {
        // The object's keys are needed here, so callers check is_object() before they call.
        // Unknown keys are just reported; nothing is removed and reading goes on.
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                Bad(Join(where, it.key()), "unknown key, skipped");
    }

    // On failure `out` is left untouched, so a caller sets its default first and can ignore the
    // result unless it needs to know whether a number was really read.
    bool ReadNumber(const Json& value, float& out, std::string_view where) const {
        if (!value.is_number() || !std::isfinite(value.get<double>())) {
            Bad(where, "expected a number, default kept");
            return false;
        }
        out = value.get<float>();
        return true;
    }

    void Number(const Json& object, const char* key, float& out, std::string_view where) const {
        // A missing key keeps the default without a word. A null does not count as missing here:
        // it reaches ReadNumber and is logged as not being a number.
        if (auto it = object.find(key); it != object.end()) ReadNumber(*it, out, Join(where, key));
    }

    void Integer(const Json& object, const char* key, int& out, std::string_view where) const {
        auto it = object.find(key);
        if (it == object.end()) return;
        // The test is on how the number is stored, not on its value: 3 is accepted, but 3.0 is
        // held as a floating-point number and keeps the default.
        if (!it->is_number_integer()) Bad(Join(where, key), "expected an integer, default kept");
        else out = it->get<int>();
    }

    void Text(const Json& object, const char* key, std::string& out, std::string_view where) const {
        auto it = object.find(key);
        if (it == object.end()) return;
        // Null and absent differ: null empties the text, while an absent key keeps what the caller
        // put there. An event key can thus clear its event's default string with "string": null.
        if (it->is_null()) out.clear();
        else if (!it->is_string()) Bad(Join(where, key), "expected a text, default kept");
        else out = it->get<std::string>();
    }

    void ColorValue(const Json& object, const char* key, Color& out, std::string_view where) const {
        auto it = object.find(key);
        if (it == object.end()) return;
        // The codec gets its place through this context, so the data's name is put in front here;
        // Bad adds that name by itself for the loader's own lines.
        LoadContext ctx(data.name + ": " + Join(where, key));
        if (!FieldCodec<Color>::Read(*it, out, ctx)) Bad(Join(where, key), "expected a colour, default kept");
    }

    /// A non-empty name from "name"; false (logged) otherwise.
    bool Name(const Json& object, std::string& out, std::string_view where) const {
        auto it = object.find("name");
        // The checks must stay in this order: the text is fetched only once the value is known to
        // exist and to be a string, since get<std::string>() throws on other types.
        if (it == object.end() || !it->is_string() || it->get<std::string>().empty()) {
            Bad(where, "needs a name, skipped");
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

    // Bones and slots -------------------------------------------------------------
    void LoadBones(const Json* list) {
        if (!list) return;
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& item = (*list)[i];
            const std::string where = "bones[" + std::to_string(i) + "]";
            if (!item.is_object()) {
                Bad(where, "expected an object, skipped");
                continue;
            }
            BoneData bone;
            if (!Name(item, bone.name, where)) continue;
            // The lookup sees only bones already stored, so the first of two equal names wins. If
            // the first was itself skipped, its name is still free and the second is accepted.
            if (data.FindBone(bone.name) >= 0) {
                Bad(where, "a second bone named \"" + bone.name + "\", skipped");
                continue;
            }
            Expect(item, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY", "shearX", "shearY", "length"},
                   where);
            // No parent, or a null one, leaves the bone's default parent in place. Any other value
            // must be the name of a stored bone. As the current bone is not stored yet, it cannot
            // name itself, and a stored parent's index is lower than its child's. Skipping a bone
            // also skips the bones below it, because their parent is then not found.
            if (auto parent = item.find("parent"); parent != item.end() && !parent->is_null()) {
                bone.parent = parent->is_string() ? data.FindBone(parent->get<std::string>()) : -1;
                if (bone.parent < 0) {
                    // Parents come first, so a later or missing name is the same fault.
                    Bad(where, "unknown parent bone (parents must come first), skipped");
                    continue;
                }
            }
            Number(item, "x", bone.x, where);
            Number(item, "y", bone.y, where);
            Number(item, "rotation", bone.rotation, where);
            Number(item, "scaleX", bone.scaleX, where);
            Number(item, "scaleY", bone.scaleY, where);
            Number(item, "shearX", bone.shearX, where);
            Number(item, "shearY", bone.shearY, where);
            Number(item, "length", bone.length, where);
            // The index is the bone's position in data.bones, not in the JSON list. If bones[1] is
            // skipped, bones[2] is stored with index 1. It must be taken just before the push,
            // after the last check that can skip the bone.
            bone.index = static_cast<int>(data.bones.size());
            data.bones.push_back(std::move(bone));
        }
    }

    void LoadSlots(const Json* list) {
        if (!list) return;
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& item = (*list)[i];
            const std::string where = "slots[" + std::to_string(i) + "]";
            if (!item.is_object()) {
                Bad(where, "expected an object, skipped");
                continue;
            }
            SlotData slot;
            if (!Name(item, slot.name, where)) continue;
            if (data.FindSlot(slot.name) >= 0) {
                Bad(where, "a second slot named \"" + slot.name + "\", skipped");
                continue;
            }
            Expect(item, {"name", "bone", "color", "attachment"}, where);
            auto bone = item.find("bone");
            // A slot must have a bone, unlike a bone its parent: a missing key, a value that is no
            // string and an unknown name all end as -1 and skip the slot. A slot on a skipped bone
            // is therefore skipped too.
            slot.bone = bone != item.end() && bone->is_string() ? data.FindBone(bone->get<std::string>()) : -1;
            if (slot.bone < 0) {
                Bad(where, "unknown bone, skipped");
                continue;
            }
            ColorValue(item, "color", slot.color, where);
            // The name is stored unchecked, because the skins holding the attachments are read
            // after the slots.
            Text(item, "attachment", slot.attachment, where);
            // As with bones, this is the position among the stored slots. Skins use the same
            // numbering for their attachment lists, so slots must not be reordered afterwards.
            slot.index = static_cast<int>(data.slots.size());
            data.slots.push_back(std::move(slot));
        }
    }

    // Skins and attachments ---------------------------------------------------------
    void LoadSkins(const Json* skins) {
        // The default skin is made before the document's skins are looked at, so it exists, and
        // comes first, even without a "skins" section. A "default" entry in the document finds
        // this one by name in LoadSkin and fills it instead of adding a second.
        auto defaultSkin = std::make_unique<Skin>();
        defaultSkin->name = "default";
        defaultSkin->attachments.resize(data.slots.size());
        data.skins.push_back(std::move(defaultSkin));
        if (!skins) return;
        for (auto it = skins->begin(); it != skins->end(); ++it) LoadSkin(it.key(), *it);
    }

public:
    // Merges the entry into the skin of that name or makes a new one. Attachments already in the
    // skin stay unless the entry has the same slot and attachment name, which replaces them. A bad
    // slot or attachment is left out without losing the rest of the skin.
    void LoadSkin(const std::string& name, const Json& value) {
        const std::string where = Join("skins", name);
        if (!value.is_object()) {
            Bad(where, "expected an object, skipped");
            return;
        }
        // Not FindSkin: that would read a skin still kept as text.
        Skin* skin = nullptr;
        for (const auto& s : data.skins)
            if (s->name == name) skin = s.get();
        if (!skin) {
            auto made = std::make_unique<Skin>();
            made->name = name;
            // One place for each slot, so that an index from FindSlot is in range below. A skin
            // that already exists is not resized, so it must have been made after the slots were
            // loaded.
            made->attachments.resize(data.slots.size());
            // The plain pointer stays good after the move into data.skins, since moving a
            // unique_ptr hands over ownership and leaves the Skin where it is.
            skin = made.get();
            data.skins.push_back(std::move(made));
        }
        for (auto slot = value.begin(); slot != value.end(); ++slot) {
            const std::string slotWhere = Join(where, slot.key());
            const int index = data.FindSlot(slot.key());
            if (index < 0) {
                Bad(slotWhere, "unknown slot, skipped");
                continue;
            }
            if (!slot->is_object()) {
                Bad(slotWhere, "expected an object, skipped");
                continue;
            }
            for (auto att = slot->begin(); att != slot->end(); ++att) {
                auto attachment = LoadAttachment(att.key(), *att, Join(slotWhere, att.key()));
                // A refused attachment comes back as null and has been logged already. It is not
                // stored, so the skin gets no empty entry under that name.
                if (attachment) skin->attachments[static_cast<size_t>(index)][att.key()] = std::move(attachment);
            }
        }
    }

    // Hands the animation back without adding it to data.animations or looking for another of that
    // name; both are left to the caller.
    std::shared_ptr<const Animation> LoadAnimationEntry(const std::string& name, const Json& value) {
        const std::string where = Join("animations", name);
        if (!value.is_object()) {
            Bad(where, "expected an object, skipped");
            return nullptr;
        }
        return LoadAnimation(name, value, where);
    }

private:
    std::unique_ptr<Attachment> LoadAttachment(const std::string& name, const Json& item, const std::string& where) {
        if (!item.is_object()) {
            Bad(where, "expected an object, skipped");
            return nullptr;
        }
        auto attachment = std::make_unique<Attachment>();
        attachment->name = name;
        // An attachment without "type" is read as vector shapes. A null "type" is not the same:
        // Text empties the string, which then matches neither known type, and the attachment is
        // skipped.
        std::string type = "shapes";
        Text(item, "type", type, where);
        if (type == "region") {
            attachment->type = Attachment::Type::REGION;
            Expect(item, {"type", "texture", "region", "x", "y", "width", "height", "rotation", "color"}, where);
            Text(item, "texture", attachment->texture, where);
            if (attachment->texture.empty()) {
                Bad(where, "a region needs a texture, skipped");
                return nullptr;
            }
            if (auto region = item.find("region"); region != item.end() && !region->is_null()) {
                // The size is checked before the numbers are fetched by position. A list such as
                // [0, 0, 64] or one holding a text is refused as a whole, so the region is never
                // half set.
                if (region->is_array() && region->size() == 4 &&
                    std::all_of(region->begin(), region->end(), [](const Json& v) { return v.is_number(); })) {
                    attachment->region = {(*region)[0].get<float>(), (*region)[1].get<float>(),
                                          (*region)[2].get<float>(), (*region)[3].get<float>()};
                } else {
                    Bad(Join(where, "region"), "expected [x, y, width, height], whole texture used");
                }
            }
            Number(item, "x", attachment->offset.x, where);
            Number(item, "y", attachment->offset.y, where);
            Number(item, "width", attachment->size.x, where);
            Number(item, "height", attachment->size.y, where);
            Number(item, "rotation", attachment->rotation, where);
            ColorValue(item, "color", attachment->color, where);
            return attachment;
        }
        if (type != "shapes") {
            Bad(Join(where, "type"), "unknown attachment type \"" + type + "\", skipped");
            return nullptr;
        }
        Expect(item, {"type", "shapes"}, where);
        const Json* shapes = Member(item, "shapes", Json::value_t::array, where);
        // A missing "shapes" list does not refuse the attachment. It is kept with no shapes, so
        // its name can still be found in the skin.
        if (!shapes) return attachment;
        for (size_t i = 0; i < shapes->size(); ++i) {
            const std::string shapeWhere = where + ".shapes[" + std::to_string(i) + "]";
            LoadContext ctx(data.name + ": " + shapeWhere);
            VectorShape shape;
            if (!(*shapes)[i].is_object() || !FieldCodec<VectorShape>::Read((*shapes)[i], shape, ctx)) {
                Bad(shapeWhere, "expected a shape object, skipped");
                continue;
            }
            // The codec only turns JSON into a shape; whether there are enough points for its kind
            // is checked here, before the shape is stored for drawing.
            if (const char* fault = ShapeFault(shape)) {
                Bad(shapeWhere, fault);
                continue;
            }
            // Only these two names, or none, may stay in a stored shape. With another name the
            // shape is kept and the name cleared, so a wrong paint does not lose the geometry.
            if (!shape.paint.empty() && shape.paint != "ink" && shape.paint != "accent") {
                Bad(Join(shapeWhere, "paint"), "unknown paint \"" + shape.paint + "\", its own colour used");
                shape.paint.clear();
            }
            attachment->shapes.push_back(std::move(shape));
        }
        return attachment;
    }

    // Returns the text to log, or null when the number of points fits the kind. A line must have
    // exactly 2, so 3 are refused; the other kinds have just a lower limit, so a circle with 3
    // points passes and a polygon with 2 does not.
    static const char* ShapeFault(const VectorShape& shape) {
        const size_t n = shape.points.size();
        switch (shape.kind) {
        case VectorShape::Kind::LINE:
            return n == 2 ? nullptr : "a line needs 2 points, skipped";
        case VectorShape::Kind::CIRCLE:
            return n >= 1 ? nullptr : "a circle needs its centre, skipped";
        case VectorShape::Kind::POLYLINE:
            return n >= 2 ? nullptr : "a polyline needs 2 or more points, skipped";
        case VectorShape::Kind::POLYGON:
            return n >= 3 ? nullptr : "a polygon needs 3 or more points, skipped";
        }
        return nullptr;
    }

    // Events ----------------------------------------------------------------------
    void LoadEvents(const Json* events) {
        if (!events) return;
        for (auto it = events->begin(); it != events->end(); ++it) {
            const std::string where = Join("events", it.key());
            if (!it->is_object()) {
                Bad(where, "expected an object, skipped");
                continue;
            }
            Expect(*it, {"int", "float", "string"}, where);
            // These values are the defaults for keys that fire the event. LoadEventKeys copies
            // them into each key before it reads the key's own values.
            EventData event;
            event.name = it.key();
            Integer(*it, "int", event.intValue, where);
            Number(*it, "float", event.floatValue, where);
            Text(*it, "string", event.stringValue, where);
            data.events.push_back(std::move(event));
        }
    }

    // Animations ------------------------------------------------------------------
    void LoadAnimations(const Json* animations) {
        if (!animations) return;
        for (auto it = animations->begin(); it != animations->end(); ++it) {
            const std::string where = Join("animations", it.key());
            if (!it->is_object()) {
                Bad(where, "expected an object, skipped");
                continue;
            }
            if (data.FindAnimation(it.key())) {
                Bad(where, "a second animation of that name, skipped");
                continue;
            }
            data.animations.push_back(LoadAnimation(it.key(), *it, where));
        }
    }

    // One section of an animation ("bones" or "slots"): each member names a bone or slot
    // and holds its timelines by kind.
    template <typename Find>
    void LoadTimelines(Animation& animation, const Json& item, const char* section, const char* what,
                       const std::string& where, Find find,
                       std::initializer_list<std::pair<const char*, Timeline::Kind>> kinds) {
        // Bones and slots share this walk. `find` turns a member's name into the index stored as
        // the timeline's target, and `kinds` lists the timelines the section allows, so "rotate"
        // under "slots" is reported as unknown.
        const Json* members = Member(item, section, Json::value_t::object, where);
        if (!members) return;
        for (auto member = members->begin(); member != members->end(); ++member) {
            const std::string memberWhere = where + "." + section + "." + member.key();
            const int index = find(member.key());
            if (index < 0) {
                Bad(memberWhere, std::string("unknown ") + what + ", skipped");
                continue;
            }
            if (!member->is_object()) {
                Bad(memberWhere, "expected an object, skipped");
                continue;
            }
            for (auto tl = member->begin(); tl != member->end(); ++tl) {
                const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return tl.key() == k.first; });
                if (kind == kinds.end()) {
                    Bad(Join(memberWhere, tl.key()), "unknown timeline, skipped");
                    continue;
                }
                AddTimeline(animation, kind->second, index, *tl, Join(memberWhere, tl.key()));
            }
        }
    }

    // Names are resolved to indices while reading, so the bones, slots and events must be in
    // `data` by now. Unusable parts are left out, and the result is an animation even if nothing
    // in it could be read.
    std::shared_ptr<const Animation> LoadAnimation(const std::string& name, const Json& item, const std::string& where) {
        auto animation = std::make_shared<Animation>();
        animation->name = name;
        Expect(item, {"duration", "bones", "slots", "events"}, where);
        using Kind = Timeline::Kind;
        LoadTimelines(*animation, item, "bones", "bone", where, [&](const std::string& n) { return data.FindBone(n); },
                      {{"rotate", Kind::ROTATE}, {"translate", Kind::TRANSLATE}, {"scale", Kind::SCALE}, {"shear", Kind::SHEAR}});
        LoadTimelines(*animation, item, "slots", "slot", where, [&](const std::string& n) { return data.FindSlot(n); },
                      {{"attachment", Kind::ATTACHMENT}, {"color", Kind::COLOR}});
        if (const Json* events = Member(item, "events", Json::value_t::array, where)) LoadEventKeys(*animation, *events, where);

        // The natural length is the latest time among timelines and events. With a rotation ending
        // at 1.2 and an event at 1.5 it is 1.5; with no keys it is 0. Taking back() is enough
        // because AddTimeline stores times in rising order.
        float last = 0;
        for (const auto& tl : animation->timelines)
            if (!tl->times.empty()) last = std::max(last, tl->times.back());
        for (const EventKey& key : animation->events) last = std::max(last, key.time);
        animation->duration = last;
        // A duration in the document wins even when it is shorter than the keys: 1.0 is kept
        // although the last key is at 1.5. A value that is not a number, or is negative, leaves
        // the computed length.
        if (auto duration = item.find("duration"); duration != item.end()) {
            float d = last;
            if (ReadNumber(*duration, d, Join(where, "duration"))) {
                if (d < 0) Bad(Join(where, "duration"), "must not be negative, the last key's time used");
                else animation->duration = d;
            }
        }
        return animation;
    }

    Curve ReadCurve(const Json& key, const std::string& where) const {
        auto it = key.find("curve");
        if (it == key.end() || it->is_null()) return {};
        // A text other than these two does not return here. It drops out of the chain to the
        // warning at the end, as a list of the wrong size does, and gives a linear curve.
        if (it->is_string()) {
            if (*it == "linear") return {};
            if (*it == "stepped") {
                Curve c;
                c.type = Curve::Type::STEPPED;
                return c;
            }
        } else if (it->is_array() && it->size() == 4 &&
                   std::all_of(it->begin(), it->end(), [](const Json& v) { return v.is_number(); })) {
            return Curve::Bezier((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                                 (*it)[3].get<float>());
        }
        Bad(Join(where, "curve"), "expected \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2], linear used");
        return {};
    }

    // Works in three steps: read the keys into whole records, put them in time order, then split
    // them into the timeline's parallel arrays. If no key is usable, no timeline is added.
    void AddTimeline(Animation& animation, Timeline::Kind kind, int target, const Json& keys, const std::string& where) {
        if (!keys.is_array()) {
            Bad(where, "expected a list of keys, skipped");
            return;
        }
        // One record serves all kinds: a rotation uses values[0], pairs use the first two, a
        // colour all four, and an attachment just `name`. Keeping a key whole lets sorting move
        // its time, values, curve and name together.
        struct Key {
            float time = 0;
            float values[4] = {0, 0, 0, 0};
            Curve curve;
            std::string name;
        };
        std::vector<Key> read;
        for (size_t i = 0; i < keys.size(); ++i) {
            const Json& item = keys[i];
            const std::string keyWhere = where + "[" + std::to_string(i) + "]";
            if (!item.is_object()) {
                Bad(keyWhere, "expected an object, skipped");
                continue;
            }
            Key key;
            Number(item, "time", key.time, keyWhere);
            // Done before sorting, so that the corrected time decides the key's place.
            if (key.time < 0) {
                Bad(Join(keyWhere, "time"), "must not be negative, 0 used");
                key.time = 0;
            }
            key.curve = ReadCurve(item, keyWhere);
            switch (kind) {
            case Timeline::Kind::ROTATE:
                Expect(item, {"time", "angle", "curve"}, keyWhere);
                Number(item, "angle", key.values[0], keyWhere);
                break;
            case Timeline::Kind::SCALE:
                // Scale rests at 1, not 0, so an axis left out of a key stays at its natural size:
                // {"time": 0, "x": 2} gives 2 and 1. The case then falls through to read x and y
                // as the other pairs do.
                key.values[0] = key.values[1] = 1;
                [[fallthrough]];
            case Timeline::Kind::TRANSLATE:
            case Timeline::Kind::SHEAR:
                Expect(item, {"time", "x", "y", "curve"}, keyWhere);
                Number(item, "x", key.values[0], keyWhere);
                Number(item, "y", key.values[1], keyWhere);
                break;
            case Timeline::Kind::ATTACHMENT:
                Expect(item, {"time", "name"}, keyWhere);
                Text(item, "name", key.name, keyWhere);
                break;
            case Timeline::Kind::COLOR: {
                Expect(item, {"time", "color", "curve"}, keyWhere);
                // A key whose colour is missing or unreadable counts as opaque white rather than
                // the record's zeros, which would be transparent black.
                Color c = Color::White();
                ColorValue(item, "color", c, keyWhere);
                key.values[0] = c.r;
                key.values[1] = c.g;
                key.values[2] = c.b;
                key.values[3] = c.a;
                break;
            }
            }
            read.push_back(std::move(key));
        }
        if (read.empty()) return;
        // Checked first so that the warning appears only when the order is really wrong. The sort
        // is stable: keys at 0, 0.5, 0.5 and 0.2 become 0, 0.2, 0.5, 0.5, with the two at 0.5
        // still in list order, which matters when they form a jump.
        if (!std::is_sorted(read.begin(), read.end(), [](const Key& a, const Key& b) { return a.time < b.time; })) {
            Bad(where, "keys out of time order, sorted");
            std::stable_sort(read.begin(), read.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
        }
        auto timeline = std::make_shared<Timeline>();
        timeline->kind = kind;
        timeline->target = target;
        // Values lie flat, `count` for each key, so key i starts at i * count; with a count of 2,
        // key 3 starts at values[6]. Times and curves have one entry for each key, and names do
        // too, but for attachment timelines only.
        const int count = timeline->ValueCount();
        for (Key& key : read) {
            timeline->times.push_back(key.time);
            for (int v = 0; v < count; ++v) timeline->values.push_back(key.values[v]);
            timeline->curves.push_back(key.curve);
            if (kind == Timeline::Kind::ATTACHMENT) timeline->names.push_back(std::move(key.name));
        }
        animation.timelines.push_back(std::move(timeline));
    }

    void LoadEventKeys(Animation& animation, const Json& keys, const std::string& where) {
        for (size_t i = 0; i < keys.size(); ++i) {
            const Json& item = keys[i];
            const std::string keyWhere = where + ".events[" + std::to_string(i) + "]";
            if (!item.is_object()) {
                Bad(keyWhere, "expected an object, skipped");
                continue;
            }
            Expect(item, {"time", "name", "int", "float", "string"}, keyWhere);
            std::string name;
            if (!Name(item, name, keyWhere)) continue;
            EventKey key;
            // The key stores the event's position in data.events instead of its name, so that list
            // must keep its order once animations are read.
            key.event = data.FindEvent(name);
            if (key.event < 0) {
                Bad(keyWhere, "unknown event \"" + name + "\", skipped");
                continue;
            }
            const EventData& defaults = data.events[static_cast<size_t>(key.event)];
            // Copy the defaults first and override after. If the event's int is 5, a key without
            // "int" carries 5 and a key with "int": 2 carries 2.
            key.intValue = defaults.intValue;
            key.floatValue = defaults.floatValue;
            key.stringValue = defaults.stringValue;
            Number(item, "time", key.time, keyWhere);
            if (key.time < 0) key.time = 0;
            Integer(item, "int", key.intValue, keyWhere);
            Number(item, "float", key.floatValue, keyWhere);
            Text(item, "string", key.stringValue, keyWhere);
            animation.events.push_back(std::move(key));
        }
        // LoadAnimation allows for any order, but the stored events are left in rising time.
        // Events at the same time keep their order in the list.
        std::stable_sort(animation.events.begin(), animation.events.end(),
                         [](const EventKey& a, const EventKey& b) { return a.time < b.time; });
    }

    // Not owned; it must outlive the loader. It is also the loader's only memory: names are
    // checked against what has been stored here so far.
    SkeletonData& data;
};

} // namespace

// Gives back an object even for a document it cannot use, so callers need no null check. The name
// is set before loading because the log lines print it.
std::shared_ptr<SkeletonData> SkeletonData::Parse(const Json& document, std::string name) {
    auto data = std::make_shared<SkeletonData>();
    data->name = std::move(name);
    if (!document.is_object()) {
        Log::Warning("Skeleton data ", data->name, ": not a JSON object");
        // Load is not run in this case, so the default skin is made here as well; code that counts
        // on it then works for an empty skeleton too. It needs no attachment places, as there are
        // no slots.
        auto skin = std::make_unique<Skin>();
        skin->name = "default";
        data->skins.push_back(std::move(skin));
        return data;
    }
    Loader(*data).Load(document);
    return data;
}

// Slot names are looked up in `data` as it stands, so its slots must be loaded before this is
// called.
void skeletonread::ReadSkin(SkeletonData& data, const std::string& name, const Json& skin) {
    Loader(data).LoadSkin(name, skin);
}

// `data` is used for looking up bones, slots and events and for its name in log lines; the new
// animation is not stored in it.
std::shared_ptr<const Animation> skeletonread::ReadAnimation(SkeletonData& data, const std::string& name,
                                                            const Json& animation) {
    return Loader(data).LoadAnimationEntry(name, animation);
}

} // namespace engine
