/*
 * Keeps one child of its owner active at a time. Start gathers the children and applies
 * currentPage; after that the arrow methods and a renewed showing end in SetPageActive, which
 * switches the pages, writes the number and sets the arrows. The collected flag tells OnEnable
 * whether the list of pages exists yet.
 */
#include "menus/InfoPages.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/text/Localization.h"
#include "engine/ui/Text.h"

namespace game {

void InfoPages::CollectPages() {
    pages.clear();
    // The list is taken once, from Start: a child added later is no page, and a handle that no
    // longer resolves is skipped when pages switch.
    for (engine::GameObject* child : Owner().GetTransform().Children()) pages.emplace_back(child);
    collected = true;
}

void InfoPages::Start() {
    CollectPages();
    SetPageActive(currentPage);
}

void InfoPages::OnEnable() {
    // A pager shown again opens on its first page; before its start it has no pages yet.
    if (collected) SetPageActive(0);
    else currentPage = 0;
    if (engine::Animator* playing = animator.Get()) {
        playing->SetEnabled(true);
        // The string is the name Register gives DisableAnimator, so the two have to change
        // together.
        Invoke("DisableAnimator", ANIMATOR_SECONDS);
    }
}

void InfoPages::DisableAnimator() {
    if (engine::Animator* playing = animator.Get()) playing->SetEnabled(false);
}

void InfoPages::SetPageActive(int32_t i) {
    const int32_t count = static_cast<int32_t>(pages.size());
    if (i >= 0 && i < count) {
        for (const engine::Handle<engine::GameObject>& page : pages)
            if (engine::GameObject* shown = page.Get()) shown->SetActive(false);
        if (engine::GameObject* shown = pages[static_cast<size_t>(i)].Get()) shown->SetActive(true);
        currentPage = i;
        // With three pages, i = 2 writes "Page 3/3", keeps the left arrow and hides the right one,
        // since 2 + 1 equals the count; a single page hides both.
        if (engine::Text* number = pageNumber.Get()) {
            engine::Localization* localization = engine::Localization::Current();
            const std::string word = localization ? localization->Translate(PAGE_KEY) : PAGE_KEY;
            number->SetText(word + " " + std::to_string(i + 1) + "/" + std::to_string(count));
        }
    }
    if (count == 0)
        if (engine::Text* number = pageNumber.Get()) number->SetText("");
    // With no pages both arrows hide: there is nowhere to go.
    if (engine::GameObject* left = leftArrow.Get()) left->SetActive(count > 0 && i != 0);
    if (engine::GameObject* right = rightArrow.Get()) right->SetActive(count > 0 && i + 1 != count);
}

void InfoPages::NextPage() {
    // Without pages last is -1, so currentPage stays and SetPageActive clears the number and hides
    // both arrows.
    const int32_t last = static_cast<int32_t>(pages.size()) - 1;
    SetPageActive(currentPage < last ? currentPage + 1 : currentPage);
}

void InfoPages::PreviousPage() { SetPageActive(currentPage > 0 ? currentPage - 1 : currentPage); }

void InfoPages::Register(engine::TypeRegistry& registry) {
    registry.Add<InfoPages>("InfoPages")
        .Field("animator", &InfoPages::animator, "plays for a second when the pager shows; may be absent")
        .Field("currentPage", &InfoPages::currentPage, "the page shown at the start")
        .Field("pageNumber", &InfoPages::pageNumber, "\"Page i/n\"")
        .Field("leftArrow", &InfoPages::leftArrow, "hidden on the first page")
        .Field("rightArrow", &InfoPages::rightArrow, "hidden on the last page")
        .Method("SetPageActive", &InfoPages::SetPageActive)
        .Method("NextPage", &InfoPages::NextPage)
        .Method("PreviousPage", &InfoPages::PreviousPage)
        .Method("DisableAnimator", &InfoPages::DisableAnimator);
}

} // namespace game
