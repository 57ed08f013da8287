#pragma once

// The table's meshes (table, Speed Frog table, sky box, card plane, shot
// clock, the four suit shapes) and the animated characters and frog, with the
// textures the meshes name.

#include <string>

namespace datagen {

bool writeSceneryModels(const std::string& outDir);
bool writeSuitModels(const std::string& outDir);
bool writeCharacterModels(const std::string& outDir);
bool writeModelTextures(const std::string& outDir);

}  // namespace datagen
