// Linked into every program of the sanitized build only: libraries that SDL
// loads at run time (the GL driver behind the window surface) stay mapped
// until exit. Unmapped, their globals stop being roots for LeakSanitizer and
// everything they hold is reported as a leak of an unnamed module.

// NOTE: the dynamic linker binds every call to dlclose in the process to this
// definition in the executable, so no library is ever unloaded; the handle
// simply stays valid, which is allowed. Succeeds, as dlclose does.
extern "C" int dlclose(void*) { return 0; }
