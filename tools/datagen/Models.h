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

// The shadow casters' limits: their volumes are built from the faces every
// frame into a fixed buffer of 1349 silhouette edges.
constexpr int kMaxSilhouetteEdges = 1349;

}  // namespace datagen
