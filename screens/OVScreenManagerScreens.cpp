#include "screens/OVScreenManager.h"
#include "screens/OVScreenStartup.h"

void OVScreenManager::oneTimeSceneInit() {
    // The main menu, lobby and game screens join as they are built.
    setScreens(std::make_unique<OVScreenStartup>(), nullptr, nullptr, nullptr);
}
