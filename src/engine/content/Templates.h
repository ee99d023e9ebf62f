#pragma once
// Templates: JSON object trees that instantiate into game objects. A node:
//
//   {"name": "Archer", "tag": "Unit", "layer": "Units", "active": true,
//    "transform": {"position": [x, y, z], "rotation": degrees, "scale": [x, y, z]},
//    "components": [{"type": "Archer", "enabled": true, "<field>": value, ...}],
//    "children": [ node, ... ]}
//
// Every member is optional. Position and scale may leave out z (position z is then
// 0, scale z 1). Object references in fields are name paths relative to the
// instantiated root ("." is the root, "Bow/Tip" goes down from it; "" or null is no
// reference); resource references are resource paths.
//
// Inheritance. A node (the root or any child) may name "base": another template's
// resource path. The node is then that template merged with the node's own members:
//   - objects merge member by member; other values replace; lists replace;
//   - except "components", merged by "type": the first component of a type merges
//     into the base's first of that type (the second into the second, ...), a type
//     the base lacks is appended in order;
//   - and "children", merged by "name" in the same way (children merge as nodes).
// Example, with Units/Archer = {"name": "Archer", "components": [
//     {"type": "Health", "max": 10}, {"type": "Archer", "range": 6, "volley": [1, 2]}],
//     "children": [{"name": "Bow", "tag": "Weapon"}]}:
//   {"base": "Units/Archer", "name": "Veteran",
//    "components": [{"type": "Archer", "volley": [3]}, {"type": "Banner"}],
//    "children": [{"name": "Bow", "active": false}, {"name": "Cape"}]}
// is
//   {"name": "Veteran", "components": [{"type": "Health", "max": 10},
//     {"type": "Archer", "range": 6, "volley": [3]}, {"type": "Banner"}],
//    "children": [{"name": "Bow", "tag": "Weapon", "active": false}, {"name": "Cape"}]}
// A base is itself resolved first (bases may chain). A loop (A -> B -> A) or a
// missing base is an error naming the chain, and the template fails (null).
//
// Loading rules: an unknown member, component type or field is logged (naming the
// template, the type and the key) and skipped; a wrong-typed value is logged and
// the default stays; a missing template gives null without a log line (the caller
// says what it was looking for).
//
// Resolved trees are cached, so instantiating a template again reads no file and
// parses nothing. Limits: the cache is never invalidated (content does not change
// while running); field tables are cached per type at first use, so types must be
// registered before a Templates instantiates them.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Json.h"
#include "engine/object/Math.h"

namespace engine {

class GameObject;
class ResourceIndex;
struct FieldInfo;
struct TypeInfo;

class Templates {
public:
    explicit Templates(ResourceIndex& index);
    ~Templates();
    Templates(const Templates&) = delete;
    Templates& operator=(const Templates&) = delete;

    ResourceIndex& Index() const { return index; }

    /// The merged tree of a template (bases applied), cached; null when the template
    /// is missing (no log line) or broken (malformed, a base loop or missing base: logged).
    const Json* Resolve(std::string_view path);
    /// A tree with the bases of its nodes applied; nullopt (logged, naming `where`
    /// and the chain) when a base is missing or loops.
    std::optional<Json> Expand(const Json& tree, std::string_view where);

    /// Builds the template under `parent` (or as a root of the active scene) and runs
    /// the creation hooks of the whole tree, then its enable hooks. The root is named
    /// after the template's last path segment unless the tree names it. Null when
    /// the template is missing (no log line) or broken.
    GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);
    /// The same, with the root placed at the world `position`.
    GameObject* Instantiate(std::string_view path, Vec3 position, GameObject* parent = nullptr);
    /// Builds a tree (bases are applied if it names any) and runs its hooks; `where`
    /// names it in log lines. Null (logged) when it is not an object or a base fails.
    GameObject* InstantiateTree(const Json& tree, GameObject* parent, std::string_view where);

    /// Builds the root objects of a scene's resolved nodes as roots of the active
    /// scene, without running any hook. References resolve within each root first,
    /// then by name path from the scene's roots.
    std::vector<GameObject*> BuildScene(const Json& nodes, std::string_view where);

    /// The process's templates (set by the application at start); null when none.
    static Templates* Current() { return current; }
    static void SetCurrent(Templates* templates) { current = templates; }

private:
    struct Pending;
    class Builder;

    /// The resolved template, or null; `chain` holds the templates being resolved.
    const Json* ResolveChain(std::string_view path, std::vector<std::string>& chain);
    std::optional<Json> ExpandNode(const Json& node, std::vector<std::string>& chain, std::string_view where);
    GameObject* Build(const Json& tree, GameObject* parent, std::string_view where, std::string_view defaultName);
    /// The type's fields for reading a component, with "enabled" checked for type.
    const std::vector<FieldInfo>& ComponentFields(const TypeInfo& type);

    ResourceIndex& index;
    std::map<std::string, std::unique_ptr<Json>, std::less<>> resolved; // null: failed
    std::map<const TypeInfo*, std::vector<FieldInfo>> fieldCache;

    static inline Templates* current = nullptr;
};

} // namespace engine
