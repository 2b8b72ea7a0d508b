#pragma once
// The holder of the desktop options for the whole run (it sits in the bootstrap objects). When
// created it reads them from the store entry "desktopSettings"; Save() writes them back and flushes.
// Readers (the player's camera and look, the crosshair, the front end) read Instance()->Options
// directly; whoever changes a value calls Changed() so the display, interface scale and master volume
// follow at once. The first instance registers itself; a later one removes its own object.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "game/state/DesktopOptions.h"

namespace game {

class DesktopSettings : public engine::Component {
public:
    static constexpr const char* kStoreKey = "desktopSettings";

    static DesktopSettings* Instance() { return instance_.Get(); }
    // Fired after every change (and once after loading), for the appliers.
    static engine::Event<>& ChangedEvent();

    DesktopOptions Options;

    static void Describe(engine::Describer<DesktopSettings>& d);

    // Clamps the options, then tells the appliers.
    void Changed();
    // Writes the options under "desktopSettings" and flushes the store.
    void Save();
    // Reads the stored options (a bad document changes nothing and logs one error line).
    void Load();

    void OnCreate() override;
    void OnFieldsWritten() override { Changed(); }

private:
    inline static engine::Ref<DesktopSettings> instance_;
};

}  // namespace game
