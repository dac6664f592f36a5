#include "ScanCode.h"

namespace {

// evdev codes above 88 that have an E0-prefixed scan code.
struct ExtendedKey {
    unsigned evdev;
    uint8_t code;
};
constexpr ExtendedKey kExtended[] = {
    {96, 0x1C},  {97, 0x1D},  {98, 0x35},  {99, 0x37},  {100, 0x38},  // KP Enter, R Ctrl, KP /, SysRq, R Alt
    {102, 0x47}, {103, 0x48}, {104, 0x49}, {105, 0x4B}, {106, 0x4D},  // Home, Up, PgUp, Left, Right
    {107, 0x4F}, {108, 0x50}, {109, 0x51}, {110, 0x52}, {111, 0x53},  // End, Down, PgDn, Insert, Delete
    {125, 0x5B}, {126, 0x5C}, {127, 0x5D},                            // L Meta, R Meta, Menu
};

// Keys of Brazilian and Japanese keyboards with set-1 codes past 0x58.
struct LayoutKey {
    unsigned evdev;
    uint8_t code;
};
constexpr LayoutKey kLayoutKeys[] = {
    {89, 0x73},   // KEY_RO: ABNT2 "/?", JIS "\_"
    {121, 0x7E},  // KEY_KPCOMMA: keypad comma (ABNT2 keypad ".")
    {124, 0x7D},  // KEY_YEN: JIS yen
};

constexpr unsigned kNumLock = 69;   // KEY_NUMLOCK: scan 45, flagged extended
constexpr unsigned kPause = 119;    // KEY_PAUSE: scan 45, not extended

} // namespace

ScanCode scanCodeFromEvdev(unsigned evdev)
{
    if (evdev == kNumLock)
        return {0x45, true};
    if (evdev == kPause)
        return {0x45, false};
    if (evdev >= 1 && evdev <= 88)
        return {static_cast<uint8_t>(evdev), false};
    for (const auto &k : kLayoutKeys)
        if (k.evdev == evdev)
            return {k.code, false};
    for (const auto &k : kExtended)
        if (k.evdev == evdev)
            return {k.code, true};
    return {};
}

unsigned evdevFromScanCode(ScanCode scan)
{
    if (scan.code == 0x45)
        return scan.extended ? kNumLock : kPause;
    if (!scan.extended) {
        if (scan.code >= 1 && scan.code <= 88)
            return scan.code;
        for (const auto &k : kLayoutKeys)
            if (k.code == scan.code)
                return k.evdev;
        return 0;
    }
    for (const auto &k : kExtended)
        if (k.code == scan.code)
            return k.evdev;
    return 0;
}
