#pragma once
#include <QString>
#include <optional>

struct ScanCode;

// The characters that the current keyboard layout puts on the character
// keys (letters, digits, punctuation).
class CharacterKeys {
public:
    virtual ~CharacterKeys() = default;
    // The unshifted character of the key with this evdev code, upper-cased.
    // An empty string when the layout has none; nullopt when the layout
    // cannot be read (the US characters are used then).
    virtual std::optional<QString> character(unsigned evdev) = 0;
    // The layout or the key map changed; read it again next time.
    virtual void layoutChanged() {}
};

// Names keys from their keystroke flags the way the key message's receiver
// expects: US English names for the keys that are not characters ("Num 7",
// "Right Shift", "Enter", "Caps Lock", "F5", ...), and the layout's
// character for the others. A key without a name gives an empty name.
class KeyNameLookup {
public:
    explicit KeyNameLookup(CharacterKeys *characters = nullptr) : m_characters(characters) {}

    QString keyName(quint32 lParam) const;
    QString keyName(ScanCode scan) const;
    void layoutChanged();

    // The fixed name of a key that is not a character key; empty otherwise.
    static QString fixedName(ScanCode scan);
    static bool isCharacterKey(ScanCode scan);
    // The character of a character key on a US keyboard; for the keys that
    // only Brazilian and Japanese keyboards have, their character there.
    static QString usCharacter(ScanCode scan);

private:
    CharacterKeys *m_characters;
};
