#pragma once
#include "HookShared.h"

#include <QString>
#include <string>

class QWidget;

// The main window's link to the keystroke library Key.so in the application
// folder: load it, tell it which window to notify through the shared memory
// block, switch it on, and undo all of that at close. Every failure leaves
// the link unmade without a word: no key messages arrive, nothing else
// changes.
class KeyHookLink {
public:
    using HookProc = void (*)();

    KeyHookLink();
    ~KeyHookLink();
    KeyHookLink(const KeyHookLink &) = delete;
    KeyHookLink &operator=(const KeyHookLink &) = delete;

    // windowId: the X window that receives the key messages (windowIdOf()).
    // 0 (not on X) leaves the link unmade after the library is loaded.
    void StartKeyHook(const QString &applicationFolder, quint32 windowId);
    // Switches the hook off whenever the library has HookOff, unloads it,
    // and releases the shared memory. Safe to call more than once.
    void StopKeyHook();

    // HookOn was called: key messages will arrive.
    bool isLinked() const { return m_linked; }

    // The X window id of a top-level widget; 0 when the program is not
    // running on X.
    static quint32 windowIdOf(QWidget *window);

    // Another block name, for tests that must not touch the real one.
    void setSharedName(const std::string &name) { m_sharedName = name; }

    void *FKeyLib = nullptr;              // the loaded library
    HookProc FHookOn = nullptr;           // its HookOn
    HookProc FHookOff = nullptr;          // its HookOff
    hookshared::Writer FHookMapping;      // the shared memory block
    void *FHookView = nullptr;            // its writable view

private:
    std::string m_sharedName;
    bool m_linked = false;
};
