// Feeds arbitrary bytes to the language-file reader as a language file would
// hold them, and the decoded text to the caption and file-type parsers,
// checking the readers' promises.
#include <languages/FileDialogTexts.h>
#include <languages/LanguageFile.h>

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const LanguageFile file = LanguageFile::fromBytes(bytes);
    static const char *const keys[] = {"Fmain.Caption", "Fmain.BtnOpen.Caption", "fmain.btnopen.caption",
                                       "FAbout.BtnClose.Hint", "Fmain.OpenDialog1.Filter", "", "="};
    for (const char *key : keys) {
        if (file.value(QString::fromLatin1(key)).size() > LanguageFile::MaxValueLength)
            std::abort();
    }
    if (!file.hasLanguageSection() && file.size() != 0)
        std::abort();

    const QString text = LanguageFile::decode(bytes);
    const QString name = languageNameFromCaption(text);
    if (name.size() > text.size() || name.contains(QLatin1Char(')')))
        std::abort();
    isLanguageFileName(name);
    const QString filter = FileDialogTexts::qtFileFilter(text);
    if (filter.contains(QLatin1Char('|')))
        std::abort();
    return 0;
}
