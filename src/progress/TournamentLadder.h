#pragma once
// The tournament's bracket screen: 31 cards show the sixteen-entrant bracket of the
// tournament store as far as the user has come (card 0 the champion, 1-2 the final,
// 3-6 the semi-finals, 7-14 the quarter-finals, 15-30 the first round), the view
// glides to the user's next match, the last round's result animates, and the panel
// names the next opponent and the round's level. Its buttons start the next round
// (through the armory when the round grants points) or, once the tournament is won,
// hand out the crown.
//
// Each enable fills the cards anew from the store, selects the tournament save slot
// and restarts the clocks. A damaged bracket (no levels, a tier out of range, an
// entrant without a template, more entries than cards) is shown as far as it is
// valid, with one log line per kind of damage. With --dev, N wins the current round
// and R draws a new bracket.
//
// Limits: the menu's own picture map is not read (the menu is only an object
// reference here); every picture comes from the resource index.
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"
#include "progress/TournamentData.h"

namespace engine {
class Image;
class RectTransform;
class ScrollRect;
class Text;
class TypeRegistry;
} // namespace engine

namespace game {

class TournamentCard;

class TournamentLadder : public engine::Component {
public:
    static constexpr int32_t CARD_COUNT = 31;
    inline static const std::string PROFILES_FOLDER = "Tournament/Profiles/";
    inline static const std::string CHARACTERS_FOLDER = "Tournament/Characters/";

    engine::ObjectRef<engine::Text> levelTitle;
    engine::ObjectRef<engine::Text> levelDescription;
    engine::ObjectRef<engine::Text> opponentName;
    engine::ObjectRef<engine::Image> opponentProfileImage;
    engine::ObjectRef<engine::Text> continueText;
    engine::ObjectRef<engine::ScrollRect> scrollRect;
    /// The bracket content that the screen moves (a RectTransform, the scroll view's content).
    engine::ObjectRef<engine::RectTransform> gameLadderTransform;
    engine::ObjectRef<engine::RectTransform> boundingBoxOfLadder;
    /// The tournament menu's object (kept for the scene; pictures come from the index).
    engine::ObjectRef<engine::GameObject> tournamentMenu;
    /// Shown once the tournament is won.
    engine::ObjectRef<engine::GameObject> crown;

    engine::Handle<TournamentCard> playerCard;
    engine::Handle<TournamentCard> opponentCard;
    engine::Handle<TournamentCard> winnerCard;
    engine::Handle<TournamentCard> previousRoundCard;
    engine::Handle<TournamentCard> previousRoundOpponentCard;

    float lastDragTime = -1000.0f;          ///< unscaled seconds
    float timeSinceScreenOpened = 0.0f;     ///< unscaled seconds at the last enable
    bool isDragging = false;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void FrameStep() override;

    void FillTournamentLadder();
    /// One step of the bracket toward the user's match (0..1 of the way; 1 jumps).
    void MoveScreenToPlayer(float rate);
    /// The next round's level; null only when the template has no levels.
    static const TournamentData::LevelData* getLevelToLoad();
    void AnimatePreviousRoundLoserDelayed();
    void AnimateCurrentRoundWinnersDelayed();
    void PlayNextRound();
    void ContinueIfTournamentFinished();
    void Reset();
    /// A scroll of the view by the user (wheel or drag movement).
    void Scroll();

    /// The cards in hierarchy order (active ones only).
    std::vector<TournamentCard*> Cards() const;
    /// "GRANDMA" -> "Grandma".
    static std::string PictureName(PersonalityType type);
    /// The resource path of an entrant's profile picture, "" when the index has none.
    /// The user's comes from the saved avatar name, which is refused (logged) unless
    /// it is a plain name: saved text never becomes a path of its own.
    static std::string ProfilePicturePath(PersonalityType type);

    static void Register(engine::TypeRegistry& registry);

private:
    engine::Vec2 TargetOf(const TournamentCard* card, const TournamentCard* partner) const;
    void Open();
};

} // namespace game
