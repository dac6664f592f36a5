#pragma once
#include <echo/keyhook/HookShared.h>

#include <QString>
#include <string>

class QWidget;

// The main window's link to the keystroke library Key.so in the application
// folder: load it, tell it which window to notify through the shared block
// (with a cookie made afresh for this run), switch it on, and undo all of
// that at close. A missing library, a missing export or a program that does
// not run on X leave the link unmade without a word; a shared block that
// cannot be made safely leaves it unmade with a reason for the user.
class KeyHookLink {
public:
    using HookProc = void (*)();

    KeyHookLink() = default;
    ~KeyHookLink();
    KeyHookLink(const KeyHookLink &) = delete;
    KeyHookLink &operator=(const KeyHookLink &) = delete;

    // windowId: the X window that receives the key messages (windowIdOf()).
    // 0 (not on X) leaves the link unmade after the library is loaded.
    void start(const QString &applicationFolder, quint32 windowId);
    // Switches the hook off whenever the library has HookOff, unloads it,
    // and takes this copy out of the shared block. Safe to call more than
    // once.
    void stop();

    // HookOn was called: key messages will arrive.
    bool isLinked() const { return m_linked; }
    // The cookie that this run's key messages carry; null until linked.
    const hookshared::Cookie &cookie() const { return m_cookie; }
    // Why key echo could not start, for the user; empty when it started or
    // when nothing needs saying (no library, not on X).
    const QString &failure() const { return m_failure; }

    // The X window id of a top-level widget; 0 when the program is not
    // running on X.
    static quint32 windowIdOf(QWidget *window);

    // Another block, for tests that must not touch the real one; empty: the
    // block in the user's runtime folder.
    void setBlockPath(const std::string &path) { m_blockPath = path; }

    void *FKeyLib = nullptr;              // the loaded library
    HookProc FHookOn = nullptr;           // its HookOn
    HookProc FHookOff = nullptr;          // its HookOff
    hookshared::Writer FHookMapping;      // the shared block
    void *FHookView = nullptr;            // its writable view

private:
    void fail(const std::string &why);

    std::string m_blockPath;
    hookshared::Cookie m_cookie;
    QString m_failure;
    bool m_linked = false;
};
