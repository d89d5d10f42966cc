#pragma once
// Console services of the platform layer.

// Keeps the console open until the user presses Enter, as the console's own
// pause does. Without a terminal on standard input there is nobody to press
// a key, so it returns at once.
void PlatformPause();
