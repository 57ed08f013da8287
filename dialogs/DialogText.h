#pragma once

#include <string_view>

#include "core/TString.h"
#include "engine/ResourceManager.h"

// The text of a key in the current language; empty before the resource
// manager exists or for a missing key.
inline TString dialogText(std::u16string_view key) {
    return gResourceManager ? gResourceManager->getText(key) : TString();
}
