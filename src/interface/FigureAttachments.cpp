/*
 * Splits each "slot=attachment" entry at its first equals sign and puts the named attachment on
 * the skeleton of its own object. OnEnable does nothing but call Apply, so the entries go on again
 * at every enable.
 */
#include "interface/FigureAttachments.h"

#include "engine/anim/SkeletonGraphic.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void FigureAttachments::OnEnable() { Apply(); }

bool FigureAttachments::Apply() {
    auto* graphic = Owner().GetComponent<engine::SkeletonGraphic>();
    engine::Skeleton* skeleton = graphic ? graphic->GetSkeleton() : nullptr;
    if (!skeleton) return false;
    for (const std::string& entry : attachments) {
        // Only the first '=' splits: "a=b=c" asks for attachment "b=c" in slot "a".
        const size_t equals = entry.find('=');
        std::string error = "no \"=\"";
        if (equals != std::string::npos &&
            skeleton->SetAttachment(entry.substr(0, equals), entry.substr(equals + 1), &error))
            continue;
        // One flag serves the whole component, so after the first bad entry later ones, also in
        // later calls, are skipped silently.
        if (!reported) engine::Log::Warning("FigureAttachments on ", Owner().Path(), ": \"", entry, "\": ", error);
        reported = true;
    }
    // True says only that there was a skeleton; entries that failed do not change it.
    return true;
}

void FigureAttachments::Register(engine::TypeRegistry& registry) {
    registry.Add<FigureAttachments>("FigureAttachments")
        .Field("attachments", &FigureAttachments::attachments, "\"slot=attachment\" entries put on the skeleton");
}

} // namespace game
