#pragma once
// One star of the stars popup flying to its landing point in 0.5 s of real time,
// eased; on landing it tells its popup, plays "Star_Lands" and removes itself.
// An interface star flies in screen space (it and the landing point are elements of
// one canvas); any other object flies by its world position.
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"

namespace engine { class GameObject; class TypeRegistry; }

namespace game {

class AwardStarsPopup;

class StarEffect : public engine::Component {
public:
    static constexpr double FLIGHT_SECONDS = 0.5;

    engine::Handle<AwardStarsPopup> awardStarsPopup;
    engine::Handle<engine::GameObject> landingPoint;
    /// Real time of the launch.
    double timeStarted = 0;
    /// Where it left from: screen pixels for an interface star, else world units.
    engine::Vec3 originalPosition{};

    /// Starts the flight from where the star is now; plays "Get_a_Star".
    void Init(engine::GameObject* landingPoint, AwardStarsPopup* popup);
    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);

private:
    void MoveTo(float t);
    bool onCanvas = false;
    bool landed = false;
};

} // namespace game
