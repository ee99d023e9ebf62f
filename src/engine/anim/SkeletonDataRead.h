#pragma once
// Reading one skin or one animation of skeleton data on its own (a skin or an
// animation kept as text until first use). Private to the anim folder.
#include <memory>
#include <string>

#include "engine/anim/SkeletonData.h"

namespace engine::skeletonread {

/// Adds the attachments of `skin` (slot -> attachment name -> attachment) to the skin
/// of that name, made when missing. Faults are logged as the whole document's are.
void ReadSkin(SkeletonData& data, const std::string& name, const Json& skin);
/// The animation, or null (logged) when `animation` is not an object.
std::shared_ptr<const Animation> ReadAnimation(SkeletonData& data, const std::string& name, const Json& animation);

} // namespace engine::skeletonread
