#pragma once
// The process-wide switches of the developer console. The console commands
// that flip them come with the console command table; until then they keep
// their start values.

// Debug mode: views add debugging texts and data passes log their checks.
// Off at start; the console command "debug" flips it. It is hashed into the
// game-state checksum, so every machine of a game must agree on it.
extern bool g_bDebugMode;
