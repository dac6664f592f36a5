#include "ColorValue.h"

#include "xFonts.h"

namespace {

struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Desktop colour numbers 0..30 and the palette role that plays the same part.
// Number 25 has no colour; it and anything above 30 fall back to the use's role.
constexpr QPalette::ColorRole kNoRole = QPalette::NoRole;
constexpr SystemRole kSystemRoles[] = {
    {QPalette::Active, QPalette::Button},           // 0  clScrollBar
    {QPalette::Active, QPalette::Dark},             // 1  clBackground (desktop)
    {QPalette::Active, QPalette::Highlight},        // 2  clActiveCaption
    {QPalette::Inactive, QPalette::Mid},            // 3  clInactiveCaption
    {QPalette::Active, QPalette::Window},           // 4  clMenu
    {QPalette::Active, QPalette::Base},             // 5  clWindow
    {QPalette::Active, QPalette::Shadow},           // 6  clWindowFrame
    {QPalette::Active, QPalette::WindowText},       // 7  clMenuText
    {QPalette::Active, QPalette::Text},             // 8  clWindowText
    {QPalette::Active, QPalette::HighlightedText},  // 9  clCaptionText
    {QPalette::Active, QPalette::Button},           // 10 clActiveBorder
    {QPalette::Inactive, QPalette::Button},         // 11 clInactiveBorder
    {QPalette::Active, QPalette::Mid},              // 12 clAppWorkSpace
    {QPalette::Active, QPalette::Highlight},        // 13 clHighlight
    {QPalette::Active, QPalette::HighlightedText},  // 14 clHighlightText
    {QPalette::Active, QPalette::Button},           // 15 clBtnFace
    {QPalette::Active, QPalette::Dark},             // 16 clBtnShadow
    {QPalette::Disabled, QPalette::Text},           // 17 clGrayText
    {QPalette::Active, QPalette::ButtonText},       // 18 clBtnText
    {QPalette::Inactive, QPalette::WindowText},     // 19 clInactiveCaptionText
    {QPalette::Active, QPalette::Light},            // 20 clBtnHighlight
    {QPalette::Active, QPalette::Shadow},           // 21 cl3DDkShadow
    {QPalette::Active, QPalette::Midlight},         // 22 cl3DLight
    {QPalette::Active, QPalette::ToolTipText},      // 23 clInfoText
    {QPalette::Active, QPalette::ToolTipBase},      // 24 clInfoBk
    {QPalette::Active, kNoRole},                    // 25 (none)
    {QPalette::Active, QPalette::Link},             // 26 clHotLight
    {QPalette::Active, QPalette::Highlight},        // 27 clGradientActiveCaption
    {QPalette::Inactive, QPalette::Mid},            // 28 clGradientInactiveCaption
    {QPalette::Active, QPalette::Highlight},        // 29 clMenuHighlight
    {QPalette::Active, QPalette::Window},           // 30 clMenuBar
};

QColor fallback(const QPalette &palette, ColorUse use)
{
    return palette.color(QPalette::Active, use == ColorUse::Text ? QPalette::Text : QPalette::Base);
}

} // namespace

QColor colorValueToQColor(quint32 value, const QPalette &palette, ColorUse use)
{
    if (value == ColorValues::clDefault || value == ColorValues::clNone)
        return fallback(palette, use);
    if (value & 0x80000000u) {
        // Any value with the top bit set names a desktop colour by its low byte.
        const quint32 index = value & 0xFFu;
        if (index >= std::size(kSystemRoles) || kSystemRoles[index].role == kNoRole)
            return fallback(palette, use);
        return palette.color(kSystemRoles[index].group, kSystemRoles[index].role);
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 qColorToColorValue(const QColor &color)
{
    if (!color.isValid())
        return ColorValues::clDefault;
    const QColor rgb = color.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}
