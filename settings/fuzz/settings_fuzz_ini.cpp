// Feeds arbitrary bytes to the INI reader as a set.ini would hold them,
// then reads, writes and re-reads, checking the reader's promises.
#include <settings/IniFile.h>

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    IniFile ini = IniFile::fromBytes(bytes);
    static const char *const keys[] = {"Engine", "Speakkey", "Rate", "Font", "Color", "ToolBar", ""};
    for (const char *key : keys) {
        if (ini.readString("set", key, QString()).size() > IniFile::MaxValueLength)
            std::abort();
        ini.readInteger("SET", key, 7);
        ini.readBool("Set", key, true);
    }
    parseIniInteger(QString::fromUtf8(bytes));

    ini.writeInteger("set", "Rate", -3);
    ini.writeString("set", "Font", QStringLiteral("\"A\", 8, [], [clRed]"));
    const IniFile again = IniFile::fromBytes(ini.toBytes());
    if (again.readInteger("set", "Rate", 0) != -3)
        std::abort();
    if (again.readString("set", "Font", QString()) != QStringLiteral("\"A\", 8, [], [clRed]"))
        std::abort();
    return 0;
}
