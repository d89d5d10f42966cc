#pragma once
// The engine's own console variables. Each is a switch of the module its
// console name starts with (audio, meshes, particles, the GUI ...); those
// modules read these globals, the console writes them through their
// tweakables, which enginetweakables.cpp registers at start-up. The value
// here is the default.

#include <cstdint>

extern bool g_bApplicationUtilsUpdate;     // "ApplicationUtils.Update"
extern bool g_bAudioDebugMin;              // "Audio.DebugMin"
extern bool g_bAudioDebugMax;              // "Audio.DebugMax"
extern int32_t g_nAudioDebugLevelsSampleRate; // "Audio.Debug.LevelsSampleRate", -1000000 to 1000000
extern bool g_bAudioDebugLevels;           // "Audio.Debug.Levels"
extern bool g_bGuiBounds;                  // "guibounds" (release)
extern bool g_bDrawNormals;                // "Normals"
extern bool g_bDrawBoundingVolumes;        // "BoundingVolumes"
extern bool g_bDrawCollisions;             // "Collisions"
extern bool g_bMeshNames;                  // "Mesh.Names" (release)
extern bool g_bMeshTextureNames;           // "Mesh.TextureNames" (release)
extern bool g_bGuiWireframe;               // "GUI.Wireframe"
extern bool g_bUpdateParticles;            // "Update.Particles"
extern bool g_bUpdateAnimations;           // "Update.Animations"
extern bool g_bMeshWireframe;              // "Mesh.Wireframe"
extern bool g_bMeshMipLevels;              // "Mesh.MipLevels"
extern bool g_bParticleWireframe;          // "Particle.Wireframe"
extern bool g_bParticleUseRingbuffer;      // "Particle.UseRingbuffer"
extern bool g_bParticleMipLevels;          // "Particle.MipLevels"
extern bool g_bAudioDebug;                 // "Audio.Debug"
extern bool g_bAudioDebugExtendedRange;    // "Audio.Debug.ExtendedRange"
extern bool g_bAudioCompressor;            // "Audio.Compressor"
