#pragma once
// An on/off widget: a click flips it and raises onValueChanged with the new value.
// Its `graphic` (a check mark) is active exactly while it is on. In a ToggleGroup,
// turning one on turns the others off, and a click on the one that is on does
// nothing unless the group allows switching all off.
#include "engine/object/Event.h"
#include "engine/object/FieldCodec.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

class TypeRegistry;

class Toggle : public Selectable {
public:
    bool isOn = false;
    ObjectRef<ToggleGroup> group;
    ObjectRef<GameObject> graphic;

    Event<bool> onValueChanged;

    void OnEnable() override;
    void OnDisable() override;

    /// Sets the value; raises onValueChanged when it changes and `notify`.
    void SetIsOn(bool value, bool notify = true);
    /// Moves the toggle to another group (null: none).
    void SetGroup(ToggleGroup* newGroup);
    ToggleGroup* Group() const { return group.Get(); }

    static void Register(TypeRegistry& registry);

protected:
    void Click() override;

private:
    void ShowGraphic();
};

} // namespace engine
