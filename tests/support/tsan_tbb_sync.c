/* The thread sanitizer's view of oneTBB's synchronisation.
 *
 * Debian's libtbb is not built with the sanitizer, so the hand-offs it makes
 * between threads (a task spawned on one thread and run on another, the end
 * of a parallel loop) are invisible, and everything a task touches would seem
 * to race with the thread that prepared it. oneTBB announces those hand-offs
 * to analysis tools through its ITT hooks: its headers do when built with
 * TBB_USE_PROFILING_TOOLS=2 (the thread-sanitizer build defines it), and the
 * library then hands them to the collector named by INTEL_LIBITTNOTIFY64, for
 * the groups in INTEL_ITTNOTIFY_GROUPS ("sync"). This is that collector: a
 * release before a hand-off and an acquire after it become the sanitizer's
 * own. scripts/test --thread sets both variables.
 */

void __tsan_acquire(void* pAddress);
void __tsan_release(void* pAddress);

/* Marks the library as a collector of the current interface version. */
const char* __itt_api_version(void) { return "karvane tsan bridge"; }

void __itt_sync_releasing(void* pAddress) { __tsan_release(pAddress); }
void __itt_sync_acquired(void* pAddress) { __tsan_acquire(pAddress); }
