// Ending a test with the engine as a new process has it, for tests that run one after another in
// one process.
#pragma once

namespace rooktest {

// Leaves the engine as a new process has it: the running scene, the scene stack and the
// notification node end and the autorelease pool is drained; timers, updates and listeners go
// (those of the dispatcher's internal events too); the caches that hold GL objects or file paths
// are emptied (textures, sprite frames, animations, programs, font atlases, 3D models, materials
// and clips, the file utilities with their search paths and caches, user defaults, the
// configuration's GPU facts); the director's own settings (frame rate, projection, statistics,
// content scale, clear colour, pause, time scale, its own action manager) return to their
// defaults, the director's scheduler runs the engine's queue and the log reports to its
// console again, and the display-link driver and the script engine go. After a test that drew, call it with the GL context current in
// which it drew: what the caches hold is deleted in it.
void resetEngine();

} // namespace rooktest
