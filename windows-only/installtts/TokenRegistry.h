#pragma once
#include <QString>

// The speech engine's voice token registry: keys below the machine-wide
// root, named by paths whose parts are separated by "\" and compared without
// regard to case; every value is a string, the empty value name standing for
// the key's unnamed (default) value.
class TokenRegistry {
public:
    virtual ~TokenRegistry() = default;

    // Opens the key, making it and any missing key above it. False when it
    // can be neither opened nor made (no right to write there, say).
    virtual bool createKey(const QString &path) = 0;

    // Sets a string value of an existing key. False when that fails.
    virtual bool setValue(const QString &path, const QString &name, const QString &value) = 0;

    // Removes the key with everything below it. False when it is left (a
    // key that does not exist counts as removed).
    virtual bool deleteTree(const QString &path) = 0;
};

// This platform's speech engines keep no voice token registry: every key
// stays out of reach, so an installer run against it writes nothing.
class NoTokenRegistry : public TokenRegistry {
public:
    bool createKey(const QString &) override { return false; }
    bool setValue(const QString &, const QString &, const QString &) override { return false; }
    bool deleteTree(const QString &) override { return true; }
};
