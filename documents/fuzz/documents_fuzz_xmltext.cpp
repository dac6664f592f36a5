// Feeds any bytes to the XML text reader of the web helper: nothing may
// crash, and the text it gives has no empty lines.
#include <documents/webtext/XmlText.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QString> text = xmlDocumentText(bytes);
    if (text && (text->startsWith(QLatin1Char('\n')) || text->contains(QLatin1String("\n\n"))))
        abort();
    return 0;
}
