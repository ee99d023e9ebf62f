/*
 * Takes a camera's scale, centre and pixel size as the map for drawing.
 */
#include "engine/render/ViewTransform.h"

#include "engine/render/Camera.h"

namespace engine {

ViewTransform ViewTransform::ForCamera(const Camera& camera) {
    return {camera.PixelsPerUnit(), camera.Center(), camera.PixelWidth(), camera.PixelHeight()};
}

} // namespace engine
