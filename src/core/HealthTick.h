#pragma once
// The floating number over a unit that shows each damage and heal: a pooled effect
// ("HealthTick") that drifts off, falling for damage and rising for a heal, and fades
// near the end of its life. Its template's own timer returns it to the pool.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"
#include "engine/render/TextMesh.h"

namespace engine { class TypeRegistry; }

namespace game {

class HealthTick : public engine::Component {
public:
    enum class DisplayType : int32_t { NORMAL = 0, FIRE = 1, POISON = 2, CRIT = 3, HEALING = 4 };

    /// The number; when unset, the first text mesh among the object and its children.
    engine::Handle<engine::TextMesh> text;
    /// Copies drawn as its shadow; when none are set, the other text meshes.
    std::vector<engine::Handle<engine::TextMesh>> shadowTexts;
    bool textsFound = false; ///< looked up once per pooled copy
    engine::Vec3 velocity{0, 0, 0};
    engine::Color normalColor{0, 0, 0, 1};
    engine::Color healingColor{0, 1, 0, 1};
    DisplayType displayType = DisplayType::NORMAL;
    float initialUpSpeed = 6.0f;
    float minSize = 25.0f;
    int32_t maxSize = 40;
    float maxPercent = 0.5f;
    /// Style of a number that is not a critical hit (a critical one is bold).
    engine::FontStyle fontStyle = engine::FontStyle::ITALIC;
    float lifeTime = 0.7f;
    float elapsedTime = 0.0f;
    /// Font size the amount form chose and gave every text (the text form leaves it).
    int32_t fontSize = 25;

    /// Shows a ready text (the form damage and heals use).
    void init(int32_t direction, engine::Vec3 position, const std::string& message, DisplayType dT, bool isCrit,
              float percentOfTotal);
    /// Shows the amount with thousands separated (0 shows nothing) and sizes it.
    void init(int32_t direction, engine::Vec3 position, int32_t amount, DisplayType dT, bool isCrit,
              float percentOfTotal);
    void AdjustSize(int32_t amount, bool isCrit, float percentOfTotal);

    /// Drifts and fades.
    void FrameStep() override;

    /// "#,###": 1234567 → "1,234,567"; 0 → "".
    static std::string FormatAmount(int32_t amount);
    static void Register(engine::TypeRegistry& registry);

private:
    void init(int32_t direction, engine::Vec3 position, const std::string& message, int32_t type, bool isCrit,
              float percentOfTotal);
    /// Finds the text meshes when the template names none.
    void FindTexts();
    /// The main text, then its shadows (without building a list: this runs every frame).
    template <typename F> void ForEachText(F&& visit);
};

} // namespace game

namespace engine {
template <> struct EnumNames<game::HealthTick::DisplayType> {
    using E = game::HealthTick::DisplayType;
    static constexpr std::pair<E, const char*> VALUES[] = {
        {E::NORMAL, "NORMAL"}, {E::FIRE, "FIRE"}, {E::POISON, "POISON"}, {E::CRIT, "CRIT"}, {E::HEALING, "HEALING"}};
};
} // namespace engine
