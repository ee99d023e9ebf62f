/*
 * Draws the tournament bracket and leads from it into the next match. Opening the screen loads the
 * tournament store, fills the cards from its tree and tier, and schedules the animations; the fill
 * picks out the current and previous round's cards, which the delayed triggers and the per-frame
 * camera glide then read. So a fill has to come before either of them. Starting a round re-reads
 * the store, prepares the tournament's own campaign slot and hands level and opponent to the
 * loading screen through Game's static fields.
 */
#include "progress/TournamentLadder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "core/Game.h"
#include "core/LoadingScreen.h"
#include "core/SoundManager.h"
#include "engine/content/ResourceIndex.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Routine.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/store/PreferenceStore.h"
#include "engine/text/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "progress/BelowRef.h"
#include "progress/CampaignData.h"
#include "progress/TournamentCard.h"
#include "services/AdsManager.h"

namespace game {

namespace {

constexpr float MINIMUM_LOADING_TIME = 0.25f;
constexpr double LOSER_DELAY = 0.5;
// Counted from opening: the loser's trigger comes at 0.5 s, the winner's "Progress" about 0.5 s
// after it, and the highlight at 3.2 s, just after the view has left the previous round at 3.0 s.
constexpr double WINNERS_DELAY = 3.2;
constexpr double PROGRESS_AFTER_LOSER = 0.5;
constexpr float SHOW_PREVIOUS_ROUND_FOR = 3.0f;
// Until this moment the glide uses the faster SLOW_GLIDE_RATE; afterwards the caller's rate
// applies. It equals USER_SCROLL_AFTER, so the user gets control as the opening glide ends.
constexpr float SLOW_GLIDE_UNTIL = 4.0f;
constexpr float SLOW_GLIDE_RATE = 0.1f;
constexpr float GLIDE_RATE = 0.025f;
constexpr float USER_SCROLL_AFTER = 4.0f;
constexpr float DRAG_RESPECTED_FOR = 1.0f;
constexpr float LADDER_WIDTH_SHARE = 3.5f;
constexpr int32_t TOURNAMENT_CAMPAIGN_LEVEL = 12;
const char* const ARMORY_SCENE = "Armory";
const char* const MATCH_SCENE = "Game";
const char* const TOURNAMENT_SCENE = "Tournament";

// Without a current localization the key itself is shown, so a label is never blank for that
// reason.
std::string Translate(const std::string& key) {
    if (auto* localization = engine::Localization::Current()) return localization->Translate(key);
    return key;
}

/// The pivot of `rect` in the local units of `ancestor` (rects add up while nothing
/// between them is scaled or turned, as in the bracket's layout).
engine::Vec2 PositionIn(const engine::RectTransform* rect, const engine::RectTransform* ancestor) {
    // Each step adds the pivot's place within the parent, then climbs one level. A null `rect`
    // gives (0, 0); if `ancestor` is not above `rect`, the sum runs up to the topmost rect
    // instead.
    engine::Vec2 sum{};
    for (const engine::RectTransform* r = rect; r && r != ancestor; r = r->ParentRect()) {
        const engine::Rect placed = r->RectInParent();
        sum.x += placed.x + r->pivot.x * placed.width;
        sum.y += placed.y + r->pivot.y * placed.height;
    }
    return sum;
}

/// One log line per kind of damage in one fill.
class DamageLog {
public:
    void Note(const std::string& kind, const std::string& line) {
        // insert reports true only for a kind not seen before, so repeated damage of that kind in
        // the same fill stays quiet.
        if (seen.insert(kind).second) engine::Log::Warning("TournamentLadder: ", line);
    }

private:
    std::set<std::string> seen;
};

} // namespace

// Turns the stored enum name into the spelling the picture files use: "GRANDMA" becomes "Grandma",
// "FILLER12" becomes "Filler12".
std::string TournamentLadder::PictureName(PersonalityType type) {
    std::string name = TournamentData::PersonalityTypeName(type);
    for (size_t i = 0; i < name.size(); ++i)
        name[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(name[i]))
                                           : std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

// Gives the resource path of an entrant's portrait, or "" when there is no resource index or it
// lacks the picture. The user's portrait follows the saved avatar rather than the type name.
std::string TournamentLadder::ProfilePicturePath(PersonalityType type) {
    std::string name = PictureName(type);
    if (type == PersonalityType::PLAYER) {
        const std::string& saved = TournamentData::avatar;
        // The saved name becomes part of a resource path, so only letters, digits and underscores
        // pass: "a/b" or an empty name leaves the picture off.
        const bool plain = !saved.empty() && std::all_of(saved.begin(), saved.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        });
        if (!plain) {
            engine::Log::Warning("TournamentLadder: the saved avatar name \"", saved,
                                 "\" is not a plain name; the user's picture is left off");
            return "";
        }
        name = saved;
    }
    const std::string path = PROFILES_FOLDER + name;
    auto* index = engine::ResourceIndex::Current();
    return index && index->Contains(path) ? path : std::string();
}

// The order returned here matters: the fill hands cards out in the order of the tree, champion
// first, then the levels of 2, 4, 8 and 16.
std::vector<TournamentCard*> TournamentLadder::Cards() const { return Owner().GetComponentsInChildren<TournamentCard>(); }

void TournamentLadder::OnCreate() {
    const engine::GameObject& root = Owner();
    ResolveBelow(levelTitle, root);
    ResolveBelow(levelDescription, root);
    ResolveBelow(opponentName, root);
    ResolveBelow(opponentProfileImage, root);
    ResolveBelow(continueText, root);
    ResolveBelow(scrollRect, root);
    ResolveBelow(gameLadderTransform, root);
    ResolveBelow(boundingBoxOfLadder, root);
    ResolveBelow(crown, root);
    // Only a view whose content was left unset is given the ladder; one already set is kept.
    if (engine::ScrollRect* view = scrollRect.Get(); view && !view->content) view->content.target.Reset(gameLadderTransform.Get());
    // The wheel and the glide after a drag count as the user's scrolling too.
    if (engine::ScrollRect* view = scrollRect.Get()) view->onValueChanged.AddListener(this, [this](engine::Vec2) { Scroll(); });
}

void TournamentLadder::OnEnable() { Open(); }

// The store is loaded before the fill, which reads it, and the fill precedes the first camera
// move, which needs its cards. This also makes the tournament slot the current campaign slot.
// Timers still pending are cancelled first, so opening again cannot fire the triggers twice.
void TournamentLadder::Open() {
    TournamentData::Load();
    FillTournamentLadder();
    CampaignData::SetSaveSlot(CampaignData::TOURNAMENT_SAVE_SLOT);
    CampaignData::Load();
    CancelInvoke();
    Invoke("AnimateCurrentRoundWinnersDelayed", WINNERS_DELAY);
    Invoke("AnimatePreviousRoundLoserDelayed", LOSER_DELAY);
    // Holds the moment of opening, not a duration; the elapsed time is worked out from it. It must
    // be set before MoveScreenToPlayer, which picks its phase by that time.
    timeSinceScreenOpened = static_cast<float>(engine::Time::UnscaledTime());
    isDragging = false;
    MoveScreenToPlayer(1);
    if (engine::Text* label = continueText.Get())
        label->SetText(Translate(TournamentData::HasWonTournament() ? "RECEIVE CROWN" : "PLAY NEXT ROUND"));
}

// Drops the pending triggers, so none fires for a screen that has been closed.
void TournamentLadder::OnDisable() { CancelInvoke(); }

// Deals the tree's entries to the cards in order and remembers four of them for the animations and
// the camera. It starts from scratch each time, so it can be run again after the store changes.
// Missing levels, cards or templates are logged and leave cards blank instead of stopping the
// fill.
void TournamentLadder::FillTournamentLadder() {
    playerCard = opponentCard = previousRoundCard = previousRoundOpponentCard = nullptr;
    const std::vector<TournamentCard*> cards = Cards();
    winnerCard = cards.empty() ? nullptr : cards.front();
    engine::Log::Info("Tournament Tier: ", TournamentData::tier);

    DamageLog damage;
    const auto& tree = TournamentData::tournamentTree;
    // A won tournament may read -1; the bracket shows it as won.
    const int32_t tier = std::max(TournamentData::tier, 0);
    if (TournamentData::tier > TournamentData::NUM_ROUNDS - 1)
        damage.Note("tier", "tier " + std::to_string(TournamentData::tier) + " lies beyond the first round; no round shown");
    if (tree.empty()) damage.Note("levels", "the bracket has no levels; the cards stay blank");
    if (cards.size() < static_cast<size_t>(CARD_COUNT))
        damage.Note("cards", "the screen has " + std::to_string(cards.size()) + " cards (31 wanted)");

    // On the first round (tier 4 of 5) there is no earlier result to unveil, so the current pair
    // is shown without "ToBeRevealed".
    const bool firstRound = TournamentData::tier + 1 == TournamentData::NUM_ROUNDS;
    const TournamentData::Personality* next = TournamentData::GetOpponent(0);
    const TournamentData::Personality* beaten = TournamentData::GetOpponent(1);
    const std::vector<PersonalityType>* stillIn =
        tier > 0 && tier < static_cast<int32_t>(tree.size()) ? &tree[static_cast<size_t>(tier)] : nullptr;

    // Every card is cleared first, because the loop below skips rounds not yet played and would
    // otherwise leave old entrants on them.
    size_t c = 0;
    for (auto& card : cards) {
        card->ShowStar(false);
        card->ShowBlank();
    }
    for (size_t k = 0; k < tree.size(); ++k) {
        for (PersonalityType entry : tree[k]) {
            if (c >= cards.size()) {
                damage.Note("entries", "the bracket has more entries than the screen has cards; the rest are not shown");
                // This leaves only the current level; further levels end up here again, and the
                // note is logged just once.
                break;
            }
            // The card is used up even when its level is skipped, which keeps cards and tree
            // aligned. At tier 3, levels 0 to 2 consume cards 0 to 6 and stay blank, and level 3
            // starts at card 7.
            TournamentCard* card = cards[c++];
            if (static_cast<int32_t>(k) < tier) continue;
            const auto found = TournamentData::data.personalities.find(entry);
            if (found == TournamentData::data.personalities.end()) {
                damage.Note("template." + std::string(TournamentData::PersonalityTypeName(entry)),
                            std::string("no template for the entrant ") + TournamentData::PersonalityTypeName(entry) +
                                "; its card stays blank");
                continue;
            }
            const bool isUser = entry == PersonalityType::PLAYER;
            card->Show(found->second.name, ProfilePicturePath(entry), isUser);
            if (next && next->type == entry && !opponentCard) {
                opponentCard = card;
                if (!firstRound) card->SetTrigger("ToBeRevealed");
            }
            // The user stands on every level of a well-formed tree, and levels run from the
            // champion down. The first hit is therefore the current round, and the first hit past
            // `tier` is the round just won.
            if (isUser && !playerCard) {
                playerCard = card;
                if (!firstRound) card->SetTrigger("ToBeRevealed");
                card->ShowStar(true);
            }
            const bool pastRound = static_cast<int32_t>(k) > tier;
            if (beaten && beaten->type == entry && pastRound && !previousRoundOpponentCard)
                previousRoundOpponentCard = card;
            if (isUser && pastRound && !previousRoundCard) {
                previousRoundCard = card;
                engine::Log::Info("Previous Round Card: ", k, " ", TournamentData::tier);
            }
            // An entrant of an earlier round who is absent from the current level has lost. At
            // tier 0 `stillIn` is null, so no card gets this trigger.
            if (pastRound && stillIn && std::find(stillIn->begin(), stillIn->end(), entry) == stillIn->end())
                card->SetTrigger("AlreadyEliminated");
        }
    }

    if (engine::GameObject* mark = crown.Get()) mark->SetActive(TournamentData::HasWonTournament() && !tree.empty());
    // With no opponent left, the level and opponent texts keep what they showed before.
    if (!next) return;
    if (const TournamentData::LevelData* level = getLevelToLoad()) {
        if (engine::Text* text = levelDescription.Get()) text->SetText(Translate(level->levelDescription));
        if (engine::Text* text = levelTitle.Get()) text->SetText(Translate(level->levelTitle));
    }
    if (engine::Text* text = opponentName.Get()) text->SetText(next->name);
    if (engine::Image* picture = opponentProfileImage.Get()) {
        // For GRANDMA the file name is "GrandmaFull". If the index does not have it, the image is
        // left as it is.
        const std::string path = CHARACTERS_FOLDER + PictureName(next->type) + "Full";
        auto* index = engine::ResourceIndex::Current();
        if (index && index->Contains(path)) {
            picture->sprite.path = path;
            picture->SetEnabled(true);
        }
    }
}

// Finds the template level whose name is stored for the current tier. If the tier is out of range
// or the name is no longer in the template, a random level stands in, so null means only that the
// template has no levels. The pointer leads into the template's own list and must not outlive a
// change to it.
const TournamentData::LevelData* TournamentLadder::getLevelToLoad() {
    const auto& levels = TournamentData::data.levels;
    const int32_t tier = TournamentData::tier;
    engine::Log::Info("Level to load: tier ", tier, ", ", TournamentData::roundLevels.size(), " round levels");
    if (levels.empty()) {
        engine::Log::Warning("TournamentLadder: the tournament template has no levels; no round can start");
        return nullptr;
    }
    if (tier >= 0 && tier < static_cast<int32_t>(TournamentData::roundLevels.size())) {
        const std::string& wanted = TournamentData::roundLevels[static_cast<size_t>(tier)];
        for (const auto& level : levels)
            if (level.levelName == wanted) return &level;
    }
    return &levels[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(levels.size())))];
}

void TournamentLadder::AnimatePreviousRoundLoserDelayed() {
    if (!Owner().ActiveInHierarchy()) return;
    // The handle is passed as a parameter because a coroutine keeps its parameters in its frame,
    // while captures would die with this temporary lambda.
    StartRoutine([](engine::Handle<TournamentLadder> self) -> engine::Routine {
        if (TournamentCard* loser = self->previousRoundOpponentCard.Get()) {
            loser->SetTrigger("Eliminated");
            SoundManager::PlayRandomSound("Eliminate", SoundManager::CameraPosition(), 1, false, 1,
                                          SoundManager::MIXER_GROUP::UI);
        }
        co_await engine::WaitSeconds{PROGRESS_AFTER_LOSER};
        // The screen may have been destroyed during the wait, so the handle is tested again before
        // use.
        if (!self) co_return;
        if (TournamentCard* winner = self->previousRoundCard.Get()) winner->SetTrigger("Progress");
    }(engine::Handle<TournamentLadder>(this)));
}

void TournamentLadder::AnimateCurrentRoundWinnersDelayed() {
    if (!Owner().ActiveInHierarchy()) return;
    if (TournamentCard* card = playerCard.Get()) card->SetTrigger("Highlight");
    if (TournamentCard* card = opponentCard.Get()) card->SetTrigger("Highlight");
}

// Gives the content position that brings a card to the content's anchor, hence the negated
// coordinates. With a partner it aims between both: cards at (200, 100) and (200, -100) give
// (-200, 0).
engine::Vec2 TournamentLadder::TargetOf(const TournamentCard* card, const TournamentCard* partner) const {
    const engine::RectTransform* content = gameLadderTransform.Get();
    const auto at = [&](const TournamentCard* c) {
        const engine::Vec2 p = PositionIn(c->Owner().GetComponent<engine::RectTransform>(), content);
        return engine::Vec2{-p.x, -p.y};
    };
    engine::Vec2 target = at(card);
    if (partner) {
        const engine::Vec2 other = at(partner);
        target = {(target.x + other.x) / 2, (target.y + other.y) / 2};
    }
    return target;
}

// Moves the bracket one step toward the round to be shown: first the previous pair, if there is
// one, then the current pair. `rate` counts only from SLOW_GLIDE_UNTIL on; before that the phase
// sets the step. Without a player card or content nothing moves.
void TournamentLadder::MoveScreenToPlayer(float rate) {
    TournamentCard* player = playerCard.Get();
    engine::RectTransform* content = gameLadderTransform.Get();
    if (!player || !content) return;
    const float t = static_cast<float>(engine::Time::UnscaledTime()) - timeSinceScreenOpened;

    // Toward the champion's card, so the view leaves room for the rounds to come.
    float shift = 0;
    if (TournamentCard* winner = winnerCard.Get()) {
        const auto* playerRect = player->Owner().GetComponent<engine::RectTransform>();
        const engine::Vec2 from = PositionIn(playerRect, content);
        const engine::Vec2 to = PositionIn(winner->Owner().GetComponent<engine::RectTransform>(), content);
        const float dx = to.x - from.x, dy = to.y - from.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // The horizontal part of the direction to the champion, from -1 to 1; it flips the shift
        // for the other half of the bracket. With the champion straight to the right, a box 3500
        // wide and a card 200 wide, the shift is 1000 - 200 = 800. The zero-length case avoids
        // dividing by zero.
        const float d = length > 0 ? dx / length : 0;
        const float boxWidth = boundingBoxOfLadder ? boundingBoxOfLadder->Size().x : 0;
        shift = d * (boxWidth / LADDER_WIDTH_SHARE - (playerRect ? playerRect->Size().x : 0));
    }

    engine::Vec2 target;
    float step;
    if (t < SHOW_PREVIOUS_ROUND_FOR && previousRoundCard) {
        target = TargetOf(previousRoundCard.Get(), previousRoundOpponentCard.Get());
        // A full step jumps straight to the finished round instead of gliding there.
        step = 1;
        if (TournamentData::tier > 0) target.x -= shift;
    } else {
        target = TargetOf(player, opponentCard.Get());
        step = t < SLOW_GLIDE_UNTIL ? SLOW_GLIDE_RATE : rate;
        // At the final (tier 1) and after a win the pair itself is centred, without the shift
        // toward the champion.
        if (TournamentData::tier > 1) target.x -= shift;
    }
    step = std::clamp(step, 0.0f, 1.0f);
    content->anchoredPosition.x += (target.x - content->anchoredPosition.x) * step;
    content->anchoredPosition.y += (target.y - content->anchoredPosition.y) * step;
    if (engine::ScrollRect* view = scrollRect.Get()) view->SetNormalizedPosition(view->NormalizedPosition());
}

// Shares control of the view between glide and user. For the first four seconds scrolling is
// locked and the glide runs each frame; after that it runs only once the user has let go for over
// a second.
void TournamentLadder::FrameStep() {
    const float now = static_cast<float>(engine::Time::UnscaledTime());
    const bool userMayScroll = now - timeSinceScreenOpened > USER_SCROLL_AFTER;
    engine::ScrollRect* view = scrollRect.Get();
    if (view) view->horizontal = view->vertical = userMayScroll;
    const bool dragging = userMayScroll && view && view->IsDragging();
    // The second test catches the frame in which a drag ends, so the one-second pause counts from
    // the release.
    if (dragging || dragging != isDragging) lastDragTime = now;
    isDragging = dragging;
    if (!userMayScroll || (!isDragging && now - lastDragTime > DRAG_RESPECTED_FOR)) MoveScreenToPlayer(GLIDE_RATE);
}

void TournamentLadder::Scroll() { lastDragTime = static_cast<float>(engine::Time::UnscaledTime()); }

// Starts the next match, or does nothing without an opponent or a level. What the match needs is
// left in Game's static fields and the tournament's campaign slot before the scene starts loading.
void TournamentLadder::PlayNextRound() {
    if (!TournamentData::GetOpponent(0)) return;
    if (AdsManager::adcontrol) AdsManager::adcontrol->ShowInterstitialAd();
    engine::Log::Info("Load: ", TournamentData::GetOpponent(0)->name);
    TournamentData::Load();
    // Asked for again because Load has just re-read the record, so the earlier answer may no
    // longer hold.
    const TournamentData::Personality* opponent = TournamentData::GetOpponent(0);
    const TournamentData::LevelData* round = getLevelToLoad();
    if (!opponent || !round) return;
    Game::levelToLoad = "Tournament/" + round->levelName;
    {
        // The tournament slot is made current before it is started afresh, so the
        // reset can never land on a campaign the user is playing.
        engine::PreferenceStore::CommitScope commit(engine::PreferenceStore::Current());
        CampaignData::SetSaveSlot(CampaignData::TOURNAMENT_SAVE_SLOT);
        // Reset comes before the round's own values, so it cannot wipe them, and Save comes last
        // so that they are stored.
        CampaignData::Reset();
        CampaignData::upgradePoints = round->upgradePoints;
        CampaignData::level = TOURNAMENT_CAMPAIGN_LEVEL;
        CampaignData::difficulty = TournamentData::difficulty;
        CampaignData::Save();
    }
    Game::personalityToLoad = opponent->path;
    // A round that grants upgrade points goes to the armory first; with 0 points the match scene
    // loads directly.
    StartRoutine(LoadingScreen::LoadLevel(round->upgradePoints >= 1 ? ARMORY_SCENE : MATCH_SCENE, true,
                                          MINIMUM_LOADING_TIME));
}

void TournamentLadder::ContinueIfTournamentFinished() {
    if (!TournamentData::HasWonTournament()) return;
    // The tournament is closed before its scene loads again, so the new screen starts from the
    // finished state.
    TournamentData::FinishTournament();
    StartRoutine(LoadingScreen::LoadLevel(TOURNAMENT_SCENE, true, MINIMUM_LOADING_TIME));
}

// Refilling also replaces the remembered cards, so later triggers and glides follow the new
// bracket. The opening timers are not started again.
void TournamentLadder::Reset() {
    TournamentData::Reset();
    FillTournamentLadder();
}

// Open passes the two Animate names to Invoke as strings, so renaming either method means changing
// the string there as well as here.
void TournamentLadder::Register(engine::TypeRegistry& registry) {
    registry.Add<TournamentLadder>("TournamentLadder")
        .Field("levelTitle", &TournamentLadder::levelTitle, "the next round's level title")
        .Field("levelDescription", &TournamentLadder::levelDescription, "the next round's level description")
        .Field("opponentName", &TournamentLadder::opponentName, "the next opponent's name")
        .Field("opponentProfileImage", &TournamentLadder::opponentProfileImage, "the next opponent's full figure")
        .Field("continueText", &TournamentLadder::continueText, "the continue button's label")
        .Field("scrollRect", &TournamentLadder::scrollRect, "the view the user scrolls the bracket in")
        .Field("gameLadderTransform", &TournamentLadder::gameLadderTransform, "the bracket content the screen moves")
        .Field("boundingBoxOfLadder", &TournamentLadder::boundingBoxOfLadder, "the bracket's bounds")
        .Field("tournamentMenu", &TournamentLadder::tournamentMenu, "the tournament menu's object")
        .Field("crown", &TournamentLadder::crown, "shown once the tournament is won")
        .Method("AnimatePreviousRoundLoserDelayed", &TournamentLadder::AnimatePreviousRoundLoserDelayed)
        .Method("AnimateCurrentRoundWinnersDelayed", &TournamentLadder::AnimateCurrentRoundWinnersDelayed)
        .Method("PlayNextRound", &TournamentLadder::PlayNextRound)
        .Method("ContinueIfTournamentFinished", &TournamentLadder::ContinueIfTournamentFinished)
        .Method("Reset", &TournamentLadder::Reset)
        .Method("Scroll", &TournamentLadder::Scroll);
}

} // namespace game
