#include "qor_parser/enginetweakables.h"

#include "qor_parser/tweakables.h"

bool g_bApplicationUtilsUpdate = false;
bool g_bAudioDebugMin = true;
bool g_bAudioDebugMax = true;
int32_t g_nAudioDebugLevelsSampleRate = 20;
bool g_bAudioDebugLevels = true;
bool g_bGuiBounds = false;
bool g_bDrawNormals = false;
bool g_bDrawBoundingVolumes = false;
bool g_bDrawCollisions = false;
bool g_bMeshNames = false;
bool g_bMeshTextureNames = false;
bool g_bGuiWireframe = false;
bool g_bUpdateParticles = true;
bool g_bUpdateAnimations = true;
bool g_bMeshWireframe = false;
bool g_bMeshMipLevels = false;
bool g_bParticleWireframe = false;
bool g_bParticleUseRingbuffer = true;
bool g_bParticleMipLevels = false;
bool g_bAudioDebug = false;
bool g_bAudioDebugExtendedRange = false;
bool g_bAudioCompressor = true;

namespace
{
constexpr int32_t kDeveloperOnly = 0;
constexpr int32_t kInRelease = TWEAKABLE_AVAILABLE_IN_RELEASE;

// Registration order is the order of the console's listings.
CTweakableRegistrar s_ApplicationUtilsUpdate("ApplicationUtils.Update", kDeveloperOnly, &g_bApplicationUtilsUpdate);
CTweakableRegistrar s_AudioDebugMin("Audio.DebugMin", kDeveloperOnly, &g_bAudioDebugMin);
CTweakableRegistrar s_AudioDebugMax("Audio.DebugMax", kDeveloperOnly, &g_bAudioDebugMax);
CTweakableRegistrar s_AudioDebugLevelsSampleRate("Audio.Debug.LevelsSampleRate", kDeveloperOnly,
                                                 &g_nAudioDebugLevelsSampleRate, -1000000, 1000000);
CTweakableRegistrar s_AudioDebugLevels("Audio.Debug.Levels", kDeveloperOnly, &g_bAudioDebugLevels);
CTweakableRegistrar s_GuiBounds("guibounds", kInRelease, &g_bGuiBounds);
CTweakableRegistrar s_Normals("Normals", kDeveloperOnly, &g_bDrawNormals);
CTweakableRegistrar s_BoundingVolumes("BoundingVolumes", kDeveloperOnly, &g_bDrawBoundingVolumes);
CTweakableRegistrar s_Collisions("Collisions", kDeveloperOnly, &g_bDrawCollisions);
CTweakableRegistrar s_MeshNames("Mesh.Names", kInRelease, &g_bMeshNames);
CTweakableRegistrar s_MeshTextureNames("Mesh.TextureNames", kInRelease, &g_bMeshTextureNames);
CTweakableRegistrar s_GuiWireframe("GUI.Wireframe", kDeveloperOnly, &g_bGuiWireframe);
CTweakableRegistrar s_UpdateParticles("Update.Particles", kDeveloperOnly, &g_bUpdateParticles);
CTweakableRegistrar s_UpdateAnimations("Update.Animations", kDeveloperOnly, &g_bUpdateAnimations);
CTweakableRegistrar s_MeshWireframe("Mesh.Wireframe", kDeveloperOnly, &g_bMeshWireframe);
CTweakableRegistrar s_MeshMipLevels("Mesh.MipLevels", kDeveloperOnly, &g_bMeshMipLevels);
CTweakableRegistrar s_ParticleWireframe("Particle.Wireframe", kDeveloperOnly, &g_bParticleWireframe);
CTweakableRegistrar s_ParticleUseRingbuffer("Particle.UseRingbuffer", kDeveloperOnly, &g_bParticleUseRingbuffer);
CTweakableRegistrar s_ParticleMipLevels("Particle.MipLevels", kDeveloperOnly, &g_bParticleMipLevels);
CTweakableRegistrar s_AudioDebug("Audio.Debug", kDeveloperOnly, &g_bAudioDebug);
CTweakableRegistrar s_AudioDebugExtendedRange("Audio.Debug.ExtendedRange", kDeveloperOnly, &g_bAudioDebugExtendedRange);
CTweakableRegistrar s_AudioCompressor("Audio.Compressor", kDeveloperOnly, &g_bAudioCompressor);
} // namespace
