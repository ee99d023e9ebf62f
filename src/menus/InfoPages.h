#pragma once
// A pager over the children of its own object: one page shows at a time, the page
// number reads "<Page> i/n" (the word translated), the left arrow hides on the first
// page and the right arrow on the last. With no pages nothing shows: no number and
// neither arrow. Requests outside the pages change no page.
//
// When shown it opens on the first page and lets `animator` (when set) play for a
// second, then switches it off.
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"

namespace engine { class Animator; class Text; class TypeRegistry; }

namespace game {

class InfoPages : public engine::Component {
public:
    inline static const char* PAGE_KEY = "Page";
    static constexpr float ANIMATOR_SECONDS = 1.0f;

    engine::ObjectRef<engine::Animator> animator;
    /// Its children in order, from its start on.
    std::vector<engine::Handle<engine::GameObject>> pages;
    int32_t currentPage = 0;
    engine::ObjectRef<engine::Text> pageNumber;
    engine::ObjectRef<engine::GameObject> leftArrow;
    engine::ObjectRef<engine::GameObject> rightArrow;

    void Start() override;
    void OnEnable() override;

    void SetPageActive(int32_t i);
    void NextPage();
    void PreviousPage();
    void DisableAnimator();

    static void Register(engine::TypeRegistry& registry);

private:
    void CollectPages();
    bool collected = false;
};

} // namespace game
