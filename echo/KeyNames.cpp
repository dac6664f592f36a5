#include "KeyNames.h"

#include <echo/keyhook/KeyFlags.h>
#include <echo/keyhook/ScanCode.h>

namespace {

// Longest name the lookup gives, as the key message's receiver expects.
constexpr int kMaxName = 99;

struct Named {
    quint8 code;
    const char *name;
};

constexpr Named kPlain[] = {
    {0x01, "Esc"},       {0x0E, "Backspace"}, {0x0F, "Tab"},        {0x1C, "Enter"},
    {0x1D, "Ctrl"},      {0x2A, "Shift"},     {0x36, "Right Shift"}, {0x37, "Num *"},
    {0x38, "Alt"},       {0x39, "Space"},     {0x3A, "Caps Lock"},  {0x3B, "F1"},
    {0x3C, "F2"},        {0x3D, "F3"},        {0x3E, "F4"},         {0x3F, "F5"},
    {0x40, "F6"},        {0x41, "F7"},        {0x42, "F8"},         {0x43, "F9"},
    {0x44, "F10"},       {0x45, "Pause"},     {0x46, "Scroll Lock"}, {0x47, "Num 7"},
    {0x48, "Num 8"},     {0x49, "Num 9"},     {0x4A, "Num -"},      {0x4B, "Num 4"},
    {0x4C, "Num 5"},     {0x4D, "Num 6"},     {0x4E, "Num +"},      {0x4F, "Num 1"},
    {0x50, "Num 2"},     {0x51, "Num 3"},     {0x52, "Num 0"},      {0x53, "Num Del"},
    {0x54, "Sys Req"},   {0x57, "F11"},       {0x58, "F12"},
};

constexpr Named kExtended[] = {
    {0x1C, "Num Enter"}, {0x1D, "Right Ctrl"},   {0x35, "Num /"},         {0x37, "Prnt Scrn"},
    {0x38, "Right Alt"}, {0x45, "Num Lock"},     {0x46, "Break"},         {0x47, "Home"},
    {0x48, "Up"},        {0x49, "Page Up"},      {0x4B, "Left"},          {0x4D, "Right"},
    {0x4F, "End"},       {0x50, "Down"},         {0x51, "Page Down"},     {0x52, "Insert"},
    {0x53, "Delete"},    {0x54, "<00>"},         {0x56, "Help"},          {0x5B, "Left Windows"},
    {0x5C, "Right Windows"}, {0x5D, "Application"},
};

// US characters of the character keys, indexed by scan code.
constexpr const char *kUsRows[] = {
    /*00*/ nullptr, nullptr, "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", nullptr, nullptr,
    /*10*/ "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", nullptr, nullptr, "A", "S",
    /*20*/ "D", "F", "G", "H", "J", "K", "L", ";", "'", "`", nullptr, "\\", "Z", "X", "C", "V",
    /*30*/ "B", "N", "M", ",", ".", "/",
};

const char *find(const Named *table, std::size_t count, quint8 code)
{
    for (std::size_t i = 0; i < count; ++i)
        if (table[i].code == code)
            return table[i].name;
    return nullptr;
}

} // namespace

QString KeyNameLookup::fixedName(ScanCode scan)
{
    const char *name = scan.extended ? find(kExtended, std::size(kExtended), scan.code)
                                     : find(kPlain, std::size(kPlain), scan.code);
    return name ? QString::fromLatin1(name) : QString();
}

bool KeyNameLookup::isCharacterKey(ScanCode scan)
{
    return !usCharacter(scan).isEmpty();
}

QString KeyNameLookup::usCharacter(ScanCode scan)
{
    if (scan.extended)
        return {};
    switch (scan.code) {
    case 0x56: return QStringLiteral("\\");     // the extra key beside left Shift on 102-key boards
    case 0x73: return QStringLiteral("/");      // ABNT2 "/?" beside right Shift
    case 0x7D: return QStringLiteral("\u00A5"); // JIS yen
    case 0x7E: return QStringLiteral(".");      // the extra keypad key of ABNT2 and JIS boards
    default: break;
    }
    if (scan.code < std::size(kUsRows) && kUsRows[scan.code])
        return QString::fromLatin1(kUsRows[scan.code]);
    return {};
}

QString KeyNameLookup::keyName(ScanCode scan) const
{
    if (!isCharacterKey(scan))
        return fixedName(scan);
    if (m_characters) {
        if (auto c = m_characters->character(evdevFromScanCode(scan)))
            return c->left(kMaxName);
    }
    return usCharacter(scan);
}

QString KeyNameLookup::keyName(quint32 lParam) const
{
    return keyName(keyflags::scanCodeOf(lParam));
}

void KeyNameLookup::layoutChanged()
{
    if (m_characters)
        m_characters->layoutChanged();
}
