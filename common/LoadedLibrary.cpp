#include "LoadedLibrary.h"

#include <cstdio>

#include <dlfcn.h>

LoadedLibrary::LoadedLibrary(const char *soname, const char *lost) : m_soname(soname), m_lost(lost)
{
    // Loaded for the life of the process: its functions stay in use.
    m_handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        m_whyNot = QString::fromLocal8Bit(dlerror());
}

void *LoadedLibrary::symbol(const char *name)
{
    if (!m_handle)
        return nullptr;
    void *address = dlsym(m_handle, name);
    if (!address)
        m_missing += (m_missing.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromLatin1(name);
    return address;
}

bool LoadedLibrary::complete()
{
    if (m_handle && m_missing.isEmpty())
        return true;
    if (m_handle)
        m_whyNot = QStringLiteral("%1 lacks %2").arg(QString::fromLatin1(m_soname), m_missing);
    std::fprintf(stderr, "vocarn: cannot use %s (%s): %s is off\n", m_soname, m_whyNot.toLocal8Bit().constData(),
                 m_lost);
    return false;
}
