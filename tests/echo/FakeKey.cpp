// A stand-in for Key.so: records its calls, and the window id the shared
// block's active entry named when HookOn ran, in the file named by FAKE_HOOK_LOG.
#include <echo/keyhook/HookShared.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
void note(const char *what, long value)
{
    const char *log = std::getenv("FAKE_HOOK_LOG");
    if (!log)
        return;
    if (FILE *f = std::fopen(log, "a")) {
        std::fprintf(f, "%s %ld\n", what, value);
        std::fclose(f);
    }
}
} // namespace

extern "C" __attribute__((visibility("default"))) void HookOn(void)
{
    const char *name = std::getenv("FAKE_HOOK_BLOCK");
    hookshared::Reader block;
    long id = -1;
    if (block.open(name && *name ? std::string(name) : hookshared::path(false)))
        if (const auto active = block.active())
            id = active->window;
    note("on", id);
}

#ifdef FAKE_HAS_HOOKOFF
extern "C" __attribute__((visibility("default"))) void HookOff(void)
{
    note("off", 0);
}
#endif
