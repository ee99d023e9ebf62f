#pragma once
// The Vuvivazu's behaviour: the base behaviour, plus one spear throw at a target in
// the throwing band once a permission has been granted (by Vuvivazu Madness), and a
// guard that stays up while running except at archers and giants.
#include "core/Ai.h"

namespace game {

class Vuvivazu;

class VuvivazuAi : public Ai {
public:
    /// The throwing band: farther than the near limit, nearer than the far one (x),
    /// and within the depth limit (y).
    static constexpr float THROW_NEAR_X = 3.0f;
    static constexpr float THROW_FAR_X = 8.0f;
    static constexpr float THROW_DEPTH = 0.5f;

    explicit VuvivazuAi(Vuvivazu* unit);

    /// One throw is allowed; it stays unspent until a throw starts.
    bool canThrowASpear = false;

    void Update() override;
    void UpdateBlock() override;
    void EnableASingleSpearThrow() { canThrowASpear = true; }

    /// The target stands where a throw can reach it: faced, within the band.
    bool IsInThrowingBand() const;

private:
    Vuvivazu* vuvivazu;
};

} // namespace game
