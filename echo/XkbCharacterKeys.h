#pragma once
#include "KeyNames.h"

#include <memory>

struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;

// The current X keyboard layout's characters, read with xkbcommon. The key
// map is read once and again after layoutChanged(); the active layout
// (group) is asked from the server at each key.
class XkbCharacterKeys : public CharacterKeys {
public:
    explicit XkbCharacterKeys(xcb_connection_t *connection);
    ~XkbCharacterKeys() override;

    // For the application's own X connection; null when not on X.
    static std::unique_ptr<XkbCharacterKeys> forApplication();

    std::optional<QString> character(unsigned evdev) override;
    void layoutChanged() override;

private:
    bool ensureKeymap();

    xcb_connection_t *m_connection;
    xkb_context *m_context = nullptr;
    xkb_keymap *m_keymap = nullptr;
    int m_device = -1;
    bool m_extensionReady = false;
};
