/*
 * Sets the owner's active state from the campaign level at Start; later level changes leave it
 * alone.
 */
#include "services/VelmoraAd.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "progress/CampaignData.h"

namespace game {

void VelmoraAd::Start() { Owner().SetActive(ShowsAt(CampaignData::level)); }

void VelmoraAd::Register(engine::TypeRegistry& registry) { registry.Add<VelmoraAd>("VelmoraAd"); }

} // namespace game
