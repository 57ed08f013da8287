/*
 * Installs a fresh global resource manager over the executable's directory, giving it the caller's
 * device or the owned recording one, and destroys it with the scope.
 */
#include "tests/support/ResourceScope.h"

#include "platform/Places.h"

ResourceScope::ResourceScope(gfx::RenderDevice* device)
    : recordingDevice(std::make_unique<gfx::RecordingDevice>()),
      activeDevice(device ? device : recordingDevice.get()) {
    gResourceManager = std::make_unique<ResourceManager>();
    gResourceManager->setDirectoriesFrom(plat::executableDirectory(), ".");
    gResourceManager->loadDefaultLanguage();
    gResourceManager->openResourceFile();
    gResourceManager->device = activeDevice;
    gResourceManager->deviceCaps = &activeDevice->caps();
}

ResourceScope::~ResourceScope() {
    gResourceManager.reset();
}
