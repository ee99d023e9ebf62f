/*
 * Turns JSON node trees into game objects in separate steps. Resolve and Expand first merge each
 * "base" into plain trees, and ResolveChain caches the results by path, failures included. A
 * Builder then creates the objects, attaches components with their hooks held back and reads their
 * fields, and once the whole tree exists fills in the object references. The Instantiate methods
 * finally pass the root to the engine's ActivateNew; BuildScene leaves that step to its caller and
 * expects its nodes to be expanded already.
 */
#include "engine/content/Templates.h"

#include <algorithm>
#include <cassert>

#include "engine/content/ResourceIndex.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/object/FieldTable.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {
constexpr const char* BASE = "base";
constexpr const char* COMPONENTS = "components";
constexpr const char* CHILDREN = "children";
constexpr const char* DEFAULT_OBJECT_NAME = "GameObject";

// Objects merge member by member; anything else replaces.
void MergeObject(Json& into, const Json& over) {
    // {"a":{"x":1,"y":2}} overlaid with {"a":{"x":5}} becomes {"a":{"x":5,"y":2}}. An array is
    // replaced whole, and a null overwrites the old value rather than removing the member.
    for (auto it = over.begin(); it != over.end(); ++it) {
        auto found = into.find(it.key());
        if (found != into.end() && found->is_object() && it->is_object()) MergeObject(*found, *it);
        else into[it.key()] = *it;
    }
}

// Declared early because MergeList and MergeNode call each other: a child list merges nodes, and
// each node may hold a child list of its own.
void MergeNode(Json& into, const Json& over);

// Finds the first inherited component entry whose registered type is a true base class of
// typeName; null when there is none or typeName is not registered. The search stops at
// `inherited`, so entries appended during the current merge are not considered.
Json* InheritedBaseEntry(Json& into, size_t inherited, const std::string& typeName, const char* key) {
    if (std::string_view(key) != "type") return nullptr;
    const TypeInfo* derived = TypeRegistry::Current().Find(typeName);
    if (!derived) return nullptr;
    for (size_t i = 0; i < inherited; ++i) {
        Json& candidate = into[i];
        auto other = candidate.is_object() ? candidate.find(key) : candidate.end();
        if (other == candidate.end() || !other->is_string()) continue;
        const TypeInfo* base = TypeRegistry::Current().Find(other->get_ref<const std::string&>());
        // The same type is excluded: MergeList has already tried exact matches, and a further
        // entry of that type has to be appended. With an inherited [Unit] and two Archer entries
        // on top, the first turns Unit into Archer and the second is added as a new component.
        if (base && base != derived && derived->IsA(*base)) return &candidate;
    }
    return nullptr;
}

// The n-th item of a key in `over` merges into the n-th of the same key in `into`;
// items without a match (or without the key) are appended.
void MergeList(Json& into, const Json& over, const char* key, bool nodes) {
    // Taken before the loop appends anything, so an item of `over` can merge only into an
    // inherited entry and not into an earlier item of its own list.
    const size_t inherited = into.size();
    std::map<std::string, size_t> seen;
    for (const Json& item : over) {
        auto id = item.is_object() ? item.find(key) : item.end();
        if (!item.is_object() || id == item.end() || !id->is_string()) {
            into.push_back(item);
            continue;
        }
        const std::string& name = id->get_ref<const std::string&>();
        // The number of earlier items in `over` with this name, which is also how many equal
        // inherited entries must be passed over.
        size_t wanted = seen[name]++;
        Json* target = nullptr;
        for (size_t i = 0; i < inherited && !target; ++i) {
            Json& candidate = into[i];
            if (!candidate.is_object()) continue;
            auto other = candidate.find(key);
            // The order of the tests matters: wanted is counted down only on an entry with an
            // equal key. For the second "Hit" it starts at 1, drops to 0 at the first inherited
            // "Hit" and matches at the second.
            if (other != candidate.end() && *other == *id && wanted-- == 0) target = &candidate;
        }
        // A component of a derived class takes the place of its base class's entry
        // (a kind's template names "Archer" over its base's "Unit"): one component,
        // the base's fields under the derived type.
        if (!target && !nodes) target = InheritedBaseEntry(into, inherited, name, key);
        if (!target) into.push_back(item);
        else if (nodes) MergeNode(*target, item);
        else MergeObject(*target, item);
    }
}

void MergeNode(Json& into, const Json& over) {
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& key = it.key();
        // Whoever merges has already resolved the base, so the key is dropped here and the merged
        // node does not ask for it again.
        if (key == BASE) continue;
        auto found = into.find(key);
        const bool keyed = key == COMPONENTS || key == CHILDREN;
        // Components are paired by "type" and children by "name". Merging only adds or changes
        // entries, so an empty list in `over` leaves the inherited one as it was. If either side
        // is not an array, the value from `over` replaces the other.
        if (found != into.end() && keyed && found->is_array() && it->is_array())
            MergeList(*found, *it, key == COMPONENTS ? "type" : "name", key == CHILDREN);
        else if (found != into.end() && found->is_object() && it->is_object()) MergeObject(*found, *it);
        else into[key] = *it;
    }
}

// Lets InstantiateTree skip the expansion, and the copy it makes, for a tree that uses no base.
// The key alone counts, whatever its value, so that a base of the wrong type still reaches
// ExpandNode and is reported.
bool ContainsBase(const Json& node) {
    if (!node.is_object()) return false;
    if (node.contains(BASE)) return true;
    auto children = node.find(CHILDREN);
    if (children == node.end() || !children->is_array()) return false;
    return std::any_of(children->begin(), children->end(), ContainsBase);
}

// Gives text such as "A -> B -> A" for the log lines about bases.
std::string JoinChain(const std::vector<std::string>& chain, std::string_view last) {
    std::string text;
    for (const std::string& link : chain) text += link + " -> ";
    return text += last;
}

// "Units/Archer" gives "Archer", the name of an instantiated root whose template sets none.
std::string_view LastSegment(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

class NamedContext : public FieldContext {
public:
    std::string where;
    std::string Where() const override { return where; }
};

// Object references of a finished tree: relative to its root, then (in a scene) by
// name path from the scene's roots.
class TreeContext final : public NamedContext {
public:
    GameObject* root = nullptr;
    const std::vector<GameObject*>* sceneRoots = nullptr;

    GameObject* FindObject(std::string_view path) const override {
        if (path.empty() || path == ".") return root;
        // The object's own tree comes first, so a path that matches both there and among the
        // scene's roots stays within the tree.
        if (GameObject* found = root->FindChild(path)) return found;
        if (!sceneRoots) return nullptr;
        while (!path.empty() && path.front() == '/') path.remove_prefix(1);
        const size_t slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        // Root names may repeat, so a root with the right name but without the rest of the path
        // does not end the search. For "UI/Panel/Ok" each root named "UI" is asked for "Panel/Ok".
        for (GameObject* other : *sceneRoots) {
            if (other->Name() != head) continue;
            if (slash == std::string_view::npos) return other;
            if (GameObject* found = other->FindChild(path.substr(slash + 1))) return found;
        }
        return nullptr;
    }
};
} // namespace

// A component whose references are filled once its whole tree exists.
struct Templates::Pending {
    // The address of the whole component object, as the field tables expect, not of its Component
    // base. It does not own the component.
    void* object;
    // Points at the table kept in Templates::fieldCache, so that entry must stay in place until
    // ResolveAll has run.
    const std::vector<FieldInfo>* fields;
    std::string where;
    GameObject* root;
};

// Serves one build: Node is called for each root, then ResolveAll once after the last. `where` is
// a view, so the caller's text must outlive the builder.
class Templates::Builder {
public:
    Builder(Templates& templates, std::string_view where) : templates(templates), where(where) {}

    // Creates one node and, by recursion, its children. A null `root` marks the top of a tree: the
    // new object becomes the root and is passed down, so references anywhere below are looked up
    // from it. A member of the wrong type is logged and skipped, and the rest of the node is still
    // built.
    GameObject* Node(const Json& node, GameObject* parent, std::string_view defaultName,
                     const std::string& parentPath, GameObject* root) {
        std::string name(defaultName);
        auto nameMember = node.find("name");
        if (nameMember != node.end() && nameMember->is_string()) name = nameMember->get<std::string>();
        GameObject* object = GameObject::Create(name, parent);
        if (!root) root = object;
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        const std::string label = std::string(where) + " (" + path + ")";
        // Reported only now because the message needs the path, which is built from the default
        // name when the given one is unusable.
        if (nameMember != node.end() && !nameMember->is_string()) WrongType(path, "name", *nameMember);

        for (auto it = node.begin(); it != node.end(); ++it) {
            static constexpr std::string_view KNOWN[] = {"name", "tag", "layer", "active", "transform", COMPONENTS, CHILDREN, BASE};
            if (std::find(std::begin(KNOWN), std::end(KNOWN), it.key()) == std::end(KNOWN))
                Log::Warning(label, ": unknown member \"", it.key(), "\" skipped");
        }
        if (auto it = node.find("tag"); it != node.end()) {
            if (it->is_string()) object->SetTag(it->get<std::string>());
            else WrongType(path, "tag", *it);
        }
        if (auto it = node.find("layer"); it != node.end()) {
            if (it->is_string()) object->SetLayer(it->get<std::string>());
            else WrongType(path, "layer", *it);
        }
        if (auto it = node.find("transform"); it != node.end()) ReadTransform(*object, *it, label);
        if (auto it = node.find(COMPONENTS); it != node.end()) {
            if (!it->is_array()) WrongType(path, COMPONENTS, *it);
            else
                for (const Json& entry : *it) AddComponent(*object, entry, label, root);
        }
        // Before the children are made, so they are born inactive in hierarchy.
        if (auto it = node.find("active"); it != node.end()) {
            if (!it->is_boolean()) WrongType(path, "active", *it);
            else if (!it->get<bool>()) object->SetActive(false);
        }
        if (auto it = node.find(CHILDREN); it != node.end()) {
            if (!it->is_array()) WrongType(path, CHILDREN, *it);
            else
                for (const Json& child : *it) {
                    // The new object is attached through its parent argument, so the return value
                    // is not needed. A nameless child gets the general default name, not the one
                    // passed for the top node.
                    if (child.is_object()) Node(child, object, DEFAULT_OBJECT_NAME, path, root);
                    else Log::Warning(label, ": a child must be an object (", child.type_name(), "); skipped");
                }
        }
        return object;
    }

    // Must run after the last Node call, since a reference may point to an object created later.
    // With null sceneRoots the lookup stays inside each component's own tree.
    void ResolveAll(const std::vector<GameObject*>* sceneRoots) {
        TreeContext ctx;
        ctx.sceneRoots = sceneRoots;
        for (Pending& p : pending) {
            ctx.root = p.root;
            ctx.where = std::move(p.where);
            ResolveFields(*p.fields, p.object, ctx);
        }
        pending.clear();
    }

private:
    void WrongType(const std::string& path, std::string_view key, const Json& value) {
        Log::Warning(where, " (", path, "): \"", key, "\" has the wrong type (", value.type_name(), "); the default stays");
    }

    void ReadTransform(GameObject& object, const Json& j, const std::string& label) {
        if (!j.is_object()) {
            Log::Warning(label, ": \"transform\" must be an object (", j.type_name(), "); the default stays");
            return;
        }
        FieldContext plain;
        Transform& t = object.GetTransform();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            bool ok = true;
            if (key == "position") {
                // Starts from the current value and writes back only after a successful read, so a
                // failed read cannot leave the transform half changed.
                Vec3 position = t.LocalPosition();
                if ((ok = FieldCodec<Vec3>::Read(*it, position, plain))) t.SetLocalPosition(position);
            } else if (key == "rotation") {
                float degrees = t.LocalRotation();
                if ((ok = FieldCodec<float>::Read(*it, degrees, plain))) t.SetLocalRotation(degrees);
            } else if (key == "scale") {
                // A 2D scale leaves z at 1, not at the 0 a 2D position means.
                Vec3 scale = t.LocalScale();
                // Two numbers, or an object without "z", count as a 2D scale: [2, 3] over a scale
                // of (1, 1, 1) gives (2, 3, 1).
                const bool flat = it->is_array() ? it->size() == 2 : (it->is_object() && !it->contains("z"));
                if (flat) {
                    Vec2 xy = scale.XY();
                    ok = FieldCodec<Vec2>::Read(*it, xy, plain);
                    scale = {xy, scale.z};
                } else {
                    ok = FieldCodec<Vec3>::Read(*it, scale, plain);
                }
                if (ok) t.SetLocalScale(scale);
            } else {
                Log::Warning(label, ": unknown transform member \"", key, "\" skipped");
            }
            if (!ok)
                Log::Warning(label, ": transform \"", key, "\" has the wrong type (", it->type_name(), "); the default stays");
        }
    }

    void AddComponent(GameObject& object, const Json& entry, const std::string& label, GameObject* root) {
        auto typeMember = entry.is_object() ? entry.find("type") : entry.end();
        if (!entry.is_object() || typeMember == entry.end() || !typeMember->is_string()) {
            Log::Warning(label, ": a component needs a \"type\" name; skipped");
            return;
        }
        const std::string& typeName = typeMember->get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::Current().Find(typeName);
        // A registered type without a factory cannot be created and is logged as abstract. In both
        // cases only this component is dropped and the object is still built.
        if (!type || !type->factory) {
            Log::Warning(label, ": ", type ? "abstract" : "unknown", " component type \"", typeName, "\" skipped");
            return;
        }
        std::unique_ptr<Component> component = TypeRegistry::Current().Create(typeName);
        if (!component) return;
        const std::vector<FieldInfo>& fields = templates.ComponentFields(*type);
        // Field tables cast the object pointer to the registered type: hand them the
        // whole object, not the Component base.
        void* fieldObject = dynamic_cast<void*>(component.get());
        NamedContext ctx;
        ctx.where = label + ": " + typeName;
        // Plain values are read while the component is still detached; references wait for
        // ResolveAll, because their targets may not exist yet.
        ReadFields(fields, fieldObject, entry, ctx, /*logUnknown*/ true, "type");
        // Before Attach: on an attached component this would run its creation hook now.
        if (auto enabled = entry.find("enabled"); enabled != entry.end() && enabled->is_boolean() && !enabled->get<bool>())
            component->SetEnabled(false);
        // Moving the unique_ptr hands over ownership but leaves the component where it is, so
        // fieldObject stays valid for the pending entry below.
        object.Attach(std::move(component), /*runHooks*/ false);
        pending.push_back({fieldObject, &fields, std::move(ctx.where), root});
    }

    Templates& templates;
    std::string_view where;
    std::vector<Pending> pending;
};

Templates::Templates(ResourceIndex& index) : index(index) {}

// Clears the shared pointer only when it names this instance, so destroying another one does not
// unset the current one.
Templates::~Templates() {
    if (current == this) current = nullptr;
}

const std::vector<FieldInfo>& Templates::ComponentFields(const TypeInfo& type) {
    auto found = fieldCache.find(&type);
    if (found != fieldCache.end()) return found->second;
    std::vector<FieldInfo> fields;
    // "enabled" belongs to every component: here only to be known and type-checked
    // by ReadFields; the builder applies it. A type's own field of that key wins.
    FieldInfo enabled;
    enabled.key = "enabled";
    // Checks the type and stores nothing; AddComponent applies the value itself before attaching
    // the component.
    enabled.read = [](void*, const Json& value, FieldContext&) { return value.is_boolean(); };
    enabled.write = [](const void*) { return Json(); };
    enabled.resolve = [](void*, FieldContext&) {};
    fields.push_back(std::move(enabled));
    for (FieldInfo& field : type.AllFields()) fields.push_back(std::move(field));
    return fieldCache.emplace(&type, std::move(fields)).first->second;
}

// Starts with an empty chain, which tells ResolveChain that this is the top request: a missing
// template then returns null without a log line.
const Json* Templates::Resolve(std::string_view path) {
    std::vector<std::string> chain;
    return ResolveChain(path, chain);
}

std::optional<Json> Templates::Expand(const Json& tree, std::string_view where) {
    // The chain starts with `where`, so messages about bases show where the search began, and a
    // base with that same path counts as a loop.
    std::vector<std::string> chain{std::string(where)};
    return ExpandNode(tree, chain, where);
}

// Returns the expanded template, or null on failure. `chain` lists the templates now being
// expanded, outermost first. If A is based on B and B on A, the second request for A finds it in
// the chain [A, B], logs "A -> B -> A" and fails, and both are then cached as failed.
const Json* Templates::ResolveChain(std::string_view path, std::vector<std::string>& chain) {
    if (std::find(chain.begin(), chain.end(), path) != chain.end()) {
        Log::Error("Template base loop: ", JoinChain(chain, path));
        return nullptr;
    }
    if (auto cached = resolved.find(path); cached != resolved.end()) {
        // Logged when it first failed; a template built on it says so once too.
        if (!cached->second && !chain.empty()) Log::Error("Template base broken: ", JoinChain(chain, path));
        return cached->second.get();
    }

    const Json* document = index.LoadJson(path);
    if (!document) {
        // Missing at the top: the caller reports what it was looking for.
        if (!chain.empty()) {
            const bool exists = index.FilePath(path, {"json"}).has_value();
            Log::Error("Template base ", exists ? "unreadable" : "not found", ": ", JoinChain(chain, path));
        }
        // Caches the failure only when the file exists. A path with no file is left out, so that
        // arbitrary names do not fill the cache.
        if (index.FilePath(path, {"json"})) resolved[std::string(path)] = nullptr;
        return nullptr;
    }
    std::unique_ptr<Json> result;
    if (!document->is_object()) {
        Log::Error("Template ", path, ": not a JSON object");
    } else {
        // On the chain only while its own bases are expanded. Popping it afterwards lets two
        // children share one base without that looking like a loop.
        chain.emplace_back(path);
        std::optional<Json> expanded = ExpandNode(*document, chain, path);
        chain.pop_back();
        if (expanded) result = std::make_unique<Json>(std::move(*expanded));
    }
    const Json* out = result.get();
    // The tree sits in its own heap allocation, so the returned pointer stays good when other
    // templates are added to the cache. A null result is stored too and marks the template as
    // broken.
    resolved[std::string(path)] = std::move(result);
    return out;
}

// Works from the bottom up: children are expanded first, then the node is laid over its own base.
// One failed base anywhere makes the whole tree fail, so a partly expanded tree is not returned.
std::optional<Json> Templates::ExpandNode(const Json& node, std::vector<std::string>& chain, std::string_view where) {
    if (!node.is_object()) return node; // reported when built
    // Each node is copied once: copying it whole and then its expanded children
    // again would copy a deep tree once per level.
    Json own(Json::value_t::object);
    auto& members = own.get_ref<Json::object_t&>();
    members.reserve(node.size());
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (it.key() != CHILDREN || !it->is_array()) {
            // Appends without searching for an equal key, which is sound because the keys come
            // from an existing object and are already unique.
            members.emplace_back(it.key(), *it);
            continue;
        }
        Json children(Json::value_t::array);
        auto& list = children.get_ref<Json::array_t&>();
        list.reserve(it->size());
        for (const Json& child : *it) {
            std::optional<Json> expanded = ExpandNode(child, chain, where);
            if (!expanded) return std::nullopt;
            list.push_back(std::move(*expanded));
        }
        members.emplace_back(it.key(), std::move(children));
    }
    auto base = own.find(BASE);
    if (base == own.end()) return own;
    if (!base->is_string()) {
        Log::Error("Template ", where, ": \"base\" must be a template path (", base->type_name(), ")");
        return std::nullopt;
    }
    const Json* baseTree = ResolveChain(base->get_ref<const std::string&>(), chain);
    if (!baseTree) return std::nullopt;
    // A copy, because baseTree belongs to the cache and other templates may build on it. Base
    // {"name":"Unit","layer":"a"} under {"base":"Unit","name":"Archer"} gives
    // {"name":"Archer","layer":"a"}.
    Json merged = *baseTree;
    MergeNode(merged, own);
    return merged;
}

// Expects an expanded tree. The returned root has its fields and references filled in, but its
// hooks have not run; the callers pass it to ActivateNew.
GameObject* Templates::Build(const Json& tree, GameObject* parent, std::string_view where, std::string_view defaultName) {
    if (!tree.is_object()) {
        Log::Error("Template ", where, ": not a JSON object");
        return nullptr;
    }
    Builder builder(*this, where);
    GameObject* root = builder.Node(tree, parent, defaultName, "", nullptr);
    builder.ResolveAll(nullptr);
    return root;
}

GameObject* Templates::Instantiate(std::string_view path, GameObject* parent) {
    const Json* tree = Resolve(path);
    if (!tree) return nullptr;
    GameObject* root = Build(*tree, parent, path, LastSegment(path));
    // Comes after Build, so references within the tree are already set when the object is
    // activated. Engine::Current() must not be null here.
    if (root) Engine::Current()->ActivateNew({root});
    return root;
}

GameObject* Templates::Instantiate(std::string_view path, Vec3 position, GameObject* parent) {
    const Json* tree = Resolve(path);
    if (!tree) return nullptr;
    GameObject* root = Build(*tree, parent, path, LastSegment(path));
    if (!root) return nullptr;
    // Overrides a position given by the template, and does so before ActivateNew, so code run by
    // the activation finds the object in its place.
    root->GetTransform().SetPosition(position);
    Engine::Current()->ActivateNew({root});
    return root;
}

// For trees that are not stored under a template path: the expansion is done again on each call,
// though the bases it uses come from the cache.
GameObject* Templates::InstantiateTree(const Json& tree, GameObject* parent, std::string_view where) {
    GameObject* root = nullptr;
    if (ContainsBase(tree)) {
        std::optional<Json> expanded = Expand(tree, where);
        if (!expanded) return nullptr;
        root = Build(*expanded, parent, where, DEFAULT_OBJECT_NAME);
    } else {
        root = Build(tree, parent, where, DEFAULT_OBJECT_NAME);
    }
    if (root) Engine::Current()->ActivateNew({root});
    return root;
}

std::vector<GameObject*> Templates::BuildScene(const Json& nodes, std::string_view where) {
    std::vector<GameObject*> roots;
    if (!nodes.is_array()) return roots;
    // One builder serves all the roots, so references are resolved once at the end and may lead
    // from one root's tree into another's, whatever their order in the list.
    Builder builder(*this, where);
    for (const Json& node : nodes) {
        if (!node.is_object()) {
            Log::Warning(where, ": a scene object must be a JSON object (", node.type_name(), "); skipped");
            continue;
        }
        roots.push_back(builder.Node(node, nullptr, DEFAULT_OBJECT_NAME, "", nullptr));
    }
    builder.ResolveAll(&roots);
    return roots;
}

} // namespace engine
