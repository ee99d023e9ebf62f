#pragma once
// Base of the services that live for the whole process (loading screen, sound
// manager, outside services): the first copy sets `instance` in its creation hook
// and survives scene changes; a second copy destroys its object and does nothing
// else (none of its own hooks run). Derived classes put their set-up in
// OnSingletonCreate, never in OnCreate.
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

namespace engine {

template <typename T>
class PersistentSingleton : public Component {
public:
    static inline T* instance = nullptr;

    void OnCreate() final {
        if (instance && instance != this) {
            duplicate = true;
            GameObject::Destroy(&Owner());
            return;
        }
        instance = static_cast<T*>(this);
        GameObject::DontDestroyOnLoad(&Owner());
        OnSingletonCreate();
    }
    void OnDestroy() final {
        if (instance == this) {
            OnSingletonDestroy();
            instance = nullptr;
        }
    }
    /// True for a second copy that is on its way out.
    bool IsDuplicate() const { return duplicate; }

protected:
    virtual void OnSingletonCreate() {}
    virtual void OnSingletonDestroy() {}

private:
    bool duplicate = false;
};

} // namespace engine
