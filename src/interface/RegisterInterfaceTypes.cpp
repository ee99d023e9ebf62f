/*
 * Enters the interface's component types into one type registry, so that they can be looked up by
 * name. The work is split: each class has a static Register that states its own name, fields and
 * callable methods, and the function here only calls them one after another on the registry it is
 * given. One call in the middle is different in kind, as it connects the popups to the star store
 * instead of describing a type. A new interface component needs both its include and its line
 * here, or this function leaves it unregistered.
 */
#include "interface/RegisterInterfaceTypes.h"

#include "engine/object/TypeRegistry.h"
#include "interface/AchievementPopup.h"
#include "interface/AnimateAfterLoad.h"
#include "interface/AnimationActions.h"
#include "interface/AnimationChestEvent.h"
#include "interface/AnimationControlledMusic.h"
#include "interface/AnimationTimeOffset.h"
#include "interface/ArcherControls.h"
#include "interface/AwardStarsPopup.h"
#include "interface/AwardedChestPopup.h"
#include "interface/ButtonCall.h"
#include "interface/Controls.h"
#include "interface/CorrectDepth.h"
#include "interface/DefeatMenu.h"
#include "interface/DifficultyDisplay.h"
#include "interface/EndOfGame.h"
#include "interface/EndOfGameGemsReward.h"
#include "interface/FigureAttachments.h"
#include "interface/GemRewardEffect.h"
#include "interface/GemRewardEffectGem.h"
#include "interface/GotoRandomAndStop.h"
#include "interface/Hud.h"
#include "interface/HudInventory.h"
#include "interface/HudUnitButton.h"
#include "interface/InventoryCard.h"
#include "interface/ItemRewardEffect.h"
#include "interface/PauseMenu.h"
#include "interface/PointerUpCall.h"
#include "interface/ProfileDisplayPicture.h"
#include "interface/Rain.h"
#include "interface/ResumeBoard.h"
#include "interface/RigAnimationOffset.h"
#include "interface/RigAnimationRandomator.h"
#include "interface/RigAnimatorWhenGamePaused.h"
#include "interface/RigSlots.h"
#include "interface/SetCanvasCameraToMain.h"
#include "interface/SetInActiveAfterTime.h"
#include "interface/ShowOrHideEnglish.h"
#include "interface/SortingOrder.h"
#include "interface/StarEffect.h"
#include "interface/StarsPanel.h"
#include "interface/StartOfGameScroll.h"
#include "interface/SunSetAnimator.h"
#include "interface/UnitSkinDisplay.h"
#include "interface/UnitUnlocked.h"
#include "interface/UserInterface.h"
#include "interface/WinMenu.h"

namespace game {

void RegisterInterfaceTypes(engine::TypeRegistry& registry) {
    // ButtonCall goes ahead of PointerUpCall, which names it as its base when it registers.
    ButtonCall::Register(registry);
    PointerUpCall::Register(registry);
    Controls::Register(registry);
    ArcherControls::Register(registry);
    Hud::Register(registry);
    HudUnitButton::Register(registry);
    HudInventory::Register(registry);
    InventoryCard::Register(registry);
    DifficultyDisplay::Register(registry);
    PauseMenu::Register(registry);
    StartOfGameScroll::Register(registry);
    UserInterface::Register(registry);
    UnitUnlocked::Register(registry);
    WinMenu::Register(registry);
    DefeatMenu::Register(registry);
    EndOfGame::Register(registry);
    EndOfGameGemsReward::Register(registry);
    FigureAttachments::Register(registry);
    SetInActiveAfterTime::Register(registry);
    // A second component from SetInActiveAfterTime.h: it shares the header but has its own name in
    // the registry, so it needs its own line.
    SetInActiveAfterTimeOnDemand::Register(registry);
    AwardStarsPopup::Register(registry);
    StarEffect::Register(registry);
    StarsPanel::Register(registry);
    AwardedChestPopup::Register(registry);
    AchievementPopup::Register(registry);
    // Takes no registry, so its effect reaches beyond the one passed in, and calling this function
    // for a second registry runs it again.
    AwardStarsPopup::InstallPresentation(); // the star store's awards show these popups
    CorrectDepth::Register(registry);
    SortingOrder::Register(registry);
    GotoRandomAndStop::Register(registry);
    AnimateAfterLoad::Register(registry);
    AnimationTimeOffset::Register(registry);
    AnimationTimeOffsetForAnimations::Register(registry);
    RigAnimationOffset::Register(registry);
    RigAnimationRandomator::Register(registry);
    RigAnimatorWhenGamePaused::Register(registry);
    RigSlots::Register(registry);
    SunSetAnimator::Register(registry);
    SetCanvasCameraToMain::Register(registry);
    ShowOrHideEnglish::Register(registry);
    ProfileDisplayPicture::Register(registry);
    ResumeBoard::Register(registry);
    UnitSkinDisplay::Register(registry);
    AnimationActions::Register(registry);
    AnimationChestEvent::Register(registry);
    AnimationControlledMusic::Register(registry);
    // Listed although it has no behaviour: the entry is what ties the name "Rain" to the type.
    Rain::Register(registry);
    // RewardIcon, the flight shared by the reward icons, has no line here: it is abstract, since
    // its pad and picture are left to derived classes, and it has no Register.
    GemRewardEffect::Register(registry);
    GemRewardEffectGem::Register(registry);
    ItemRewardEffect::Register(registry);
}

} // namespace game
