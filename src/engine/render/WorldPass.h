#pragma once
// One camera's view of the world: the enabled renderers it sees, sorted (see
// Renderer.h), each drawn under its own colour and the lights over it.
#include <vector>

namespace engine {

class Camera;
class DrawContext;
class Renderer;

class WorldPass {
public:
    /// The renderers the camera sees, in drawing order, into `out` (cleared first).
    static void Collect(const Camera& camera, std::vector<Renderer*>& out);
    /// Draws them through `context` (whose view the caller has set to the camera's).
    static void Draw(DrawContext& context, const Camera& camera);
};

} // namespace engine
