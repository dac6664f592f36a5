#pragma once
#include <windows-only/installtts/TokenRegistry.h>

#include <QMap>
#include <QSet>
#include <QStringList>

// A token registry held in memory: key paths and value names compared
// without regard to case, chosen keys out of reach, and a log of every call.
class MemoryTokenRegistry : public TokenRegistry {
public:
    struct Key {
        QString path;                       // as first written
        QMap<QString, QString> values;      // lower-cased name → data
        QMap<QString, QString> valueNames;  // lower-cased name → name as written
    };

    QMap<QString, Key> keys;        // lower-cased path → key
    QSet<QString> denied;           // lower-cased paths that cannot be made
    QStringList log;                // "create <path>", "set <path> <name>", "delete <path>"

    bool createKey(const QString &path) override
    {
        log << "create " + path;
        const QStringList parts = path.split('\\');
        QString partial;
        for (const QString &part : parts) {
            partial = partial.isEmpty() ? part : partial + '\\' + part;
            if (!keys.contains(partial.toLower()) && denied.contains(partial.toLower()))
                return false;
        }
        partial.clear();
        for (const QString &part : parts) {
            partial = partial.isEmpty() ? part : partial + '\\' + part;
            if (!keys.contains(partial.toLower()))
                keys.insert(partial.toLower(), Key{partial, {}, {}});
        }
        return true;
    }

    bool setValue(const QString &path, const QString &name, const QString &value) override
    {
        log << "set " + path + ' ' + name;
        auto it = keys.find(path.toLower());
        if (it == keys.end())
            return false;
        it->values.insert(name.toLower(), value);
        it->valueNames.insert(name.toLower(), name);
        return true;
    }

    bool deleteTree(const QString &path) override
    {
        log << "delete " + path;
        const QString lower = path.toLower();
        for (auto it = keys.begin(); it != keys.end();) {
            if (it.key() == lower || it.key().startsWith(lower + '\\'))
                it = keys.erase(it);
            else
                ++it;
        }
        return true;
    }

    bool hasKey(const QString &path) const { return keys.contains(path.toLower()); }
    QString value(const QString &path, const QString &name) const
    {
        return keys.value(path.toLower()).values.value(name.toLower(), QStringLiteral("<missing>"));
    }
    // The keys below path, path itself included.
    QStringList keysBelow(const QString &path) const
    {
        QStringList out;
        const QString lower = path.toLower();
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            if (it.key() == lower || it.key().startsWith(lower + '\\'))
                out << it->path;
        }
        return out;
    }
};
