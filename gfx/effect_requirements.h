// SPDX-License-Identifier: MIT
#pragma once

// What the scene needs of the effects it loads: the technique it selects
// every frame and every parameter it sets on that effect, of the type and
// size it sets. Checked right after each effect is made, so that a file
// lacking one ends start-up instead of drawing nothing. A technique without
// passes is no fault of the file's, only worth a warning.

#include "platform/d3d/d3dx9.h"

// The technique the scene selects on both effects every frame.
inline constexpr const char* kSceneTechnique = "RenderSceneWithTexture1Light";

// registeredName is the effect's name in Graphics::effects: "Sprite", with
// which particles are drawn, needs more than "Clay". Throws
// std::runtime_error "effect <path>: <what is missing>"; a technique without
// passes gets the line "velmora: effect <path>: technique '...' has no pass;
// nothing is drawn with it" on standard error.
void requireSceneEffect(ID3DXEffect& effect, const char* path, const char* registeredName);
