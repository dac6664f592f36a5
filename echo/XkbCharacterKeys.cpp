#include "XkbCharacterKeys.h"

#include <QGuiApplication>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace {

// A dead key has no character of its own; name it by its spacing accent.
char32_t deadKeyCharacter(xkb_keysym_t sym)
{
    switch (sym) {
    case XKB_KEY_dead_grave: return U'`';
    case XKB_KEY_dead_acute: return U'\u00B4';
    case XKB_KEY_dead_circumflex: return U'^';
    case XKB_KEY_dead_tilde: return U'~';
    case XKB_KEY_dead_macron: return U'\u00AF';
    case XKB_KEY_dead_breve: return U'\u02D8';
    case XKB_KEY_dead_abovedot: return U'\u02D9';
    case XKB_KEY_dead_diaeresis: return U'\u00A8';
    case XKB_KEY_dead_abovering: return U'\u00B0';
    case XKB_KEY_dead_doubleacute: return U'\u02DD';
    case XKB_KEY_dead_caron: return U'\u02C7';
    case XKB_KEY_dead_cedilla: return U'\u00B8';
    case XKB_KEY_dead_ogonek: return U'\u02DB';
    default: return 0;
    }
}

} // namespace

XkbCharacterKeys::XkbCharacterKeys(xcb_connection_t *connection) : m_connection(connection)
{
    m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
}

XkbCharacterKeys::~XkbCharacterKeys()
{
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    if (m_context)
        xkb_context_unref(m_context);
}

std::unique_ptr<XkbCharacterKeys> XkbCharacterKeys::forApplication()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    return std::make_unique<XkbCharacterKeys>(x11->connection());
}

void XkbCharacterKeys::layoutChanged()
{
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    m_keymap = nullptr;
}

bool XkbCharacterKeys::ensureKeymap()
{
    if (m_keymap)
        return true;
    if (!m_context || !m_connection)
        return false;
    if (!m_extensionReady) {
        m_extensionReady = xkb_x11_setup_xkb_extension(m_connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                                       XKB_X11_MIN_MINOR_XKB_VERSION,
                                                       XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr,
                                                       nullptr, nullptr, nullptr)
            == 1;
        if (!m_extensionReady)
            return false;
    }
    m_device = xkb_x11_get_core_keyboard_device_id(m_connection);
    if (m_device < 0)
        return false;
    m_keymap = xkb_x11_keymap_new_from_device(m_context, m_connection, m_device,
                                              XKB_KEYMAP_COMPILE_NO_FLAGS);
    return m_keymap != nullptr;
}

std::optional<QString> XkbCharacterKeys::character(unsigned evdev)
{
    if (!ensureKeymap())
        return std::nullopt;
    const xkb_keycode_t keycode = evdev + 8;

    xkb_layout_index_t layout = 0;
    if (xkb_state *state = xkb_x11_state_new_from_device(m_keymap, m_connection, m_device)) {
        layout = xkb_state_key_get_layout(state, keycode);
        xkb_state_unref(state);
    }
    if (layout == XKB_LAYOUT_INVALID)
        layout = 0;

    const xkb_keysym_t *syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(m_keymap, keycode, layout, 0, &syms) < 1)
        return QString();
    char32_t c = xkb_keysym_to_utf32(syms[0]);
    if (c == 0)
        c = deadKeyCharacter(syms[0]);
    if (c == 0)
        return QString();
    const char32_t upper = QChar::toUpper(c);
    return QString::fromUcs4(&upper, 1);
}
