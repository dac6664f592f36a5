#include "WavExporter.h"

#include <speech/wav/SpFileStream.h>
#include <speech/wav/WavNames.h>

#include <dialogs/Dialogs.h>
#include <editor/EditorText.h>
#include <languages/FileDialogTexts.h>
#include <common/Platform.h>
#include <speech/SpVoice.h>
#include <common/VocarnError.h>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <exception>

namespace {

// Makes sure every block has been laid out, so that the line counts of the
// blocks are those the editor shows.
void layOutAll(const QTextDocument *doc)
{
    if (QAbstractTextDocumentLayout *layout = doc->documentLayout())
        layout->blockBoundingRect(doc->lastBlock());
}

// How many lines the block shows: one per line of its layout (an empty
// paragraph shows one), none when it is hidden.
int linesOf(const QTextBlock &block)
{
    if (!block.isVisible())
        return 0;
    const QTextLayout *layout = block.layout();
    return std::max(1, layout ? layout->lineCount() : 1);
}

// The text of line `index`, counted over the whole document as it is now
// (the text may change between two lines of a run).
QString lineOf(const QTextDocument *doc, int index)
{
    if (index < 0)
        return {};
    int first = 0;
    for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next()) {
        const int n = linesOf(block);
        if (index >= first + n) {
            first += n;
            continue;
        }
        const QTextLayout *layout = block.layout();
        QString text;
        if (layout && layout->lineCount() > 0) {
            const QTextLine tl = layout->lineAt(index - first);
            text = block.text().mid(tl.textStart(), tl.textLength());
        } else {
            text = block.text();
        }
        if (text.endsWith(QChar::LineSeparator))
            text.chop(1);
        return text;
    }
    return {};
}

} // namespace

WavExporter::WavExporter(QTextEdit *editor, SpVoice &voice, SettingsProvider settings, Dialogs &dialogs,
                         Platform &platform)
    : m_editor(editor), m_voice(voice), m_settings(std::move(settings)), m_dialogs(dialogs), m_platform(platform)
{
}

WavExporter::~WavExporter() = default;

void WavExporter::setDialogTexts(const FileDialogTexts *saveDialog)
{
    m_saveTexts = saveDialog;
}

SpFileStream &WavExporter::fileStream()
{
    if (!m_stream)
        m_stream = std::make_unique<SpFileStream>();
    return *m_stream;
}

QWidget *WavExporter::dialogParent() const
{
    return m_editor ? m_editor->window() : nullptr;
}

int WavExporter::lineCount(const QTextEdit *editor)
{
    const QTextDocument *doc = editor->document();
    layOutAll(doc);
    int count = 0;
    for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next())
        count += linesOf(block);
    if (count > 0 && lineOf(doc, count - 1).isEmpty())
        --count;
    return count;
}

QString WavExporter::lineText(const QTextEdit *editor, int index)
{
    const QTextDocument *doc = editor->document();
    layOutAll(doc);
    return lineOf(doc, index);
}

void WavExporter::prepareVoice()
{
    const WavVoiceSettings s = m_settings ? m_settings() : WavVoiceSettings{};
    m_voice.Disconnect();
    if (s.token.isEmpty())
        throw VocarnError(QStringLiteral("No voice is chosen."));
    m_voice.setVoice(s.token);
    m_voice.setRate(s.rate);
    m_voice.setVolume(s.volume);
    m_voice.setEventInterests(s.eventInterests);
}

void WavExporter::writeFile(const QString &path, const QString &text)
{
    SpFileStream &stream = fileStream();
    stream.setFormatType(SpFileStream::PCM16kHz16BitMono);
    stream.Open(path, SpFileStream::CreateForWrite, false);
    try {
        m_voice.setAllowAudioOutputFormatChangesOnNextSet(false);
        m_voice.setAudioOutputStream(&stream);
        m_voice.Speak(text, SpeakFlags::Async);
        m_voice.WaitUntilDone(-1);
        stream.Close();
    } catch (...) {
        // Leave no half-written file, and let later speech be heard again,
        // before the error is reported.
        stream.closeAndRemove();
        m_voice.setDefaultAudioOutput();
        throw;
    }
}

void WavExporter::exportWav()
{
    QString path = m_dialogs.saveFileName(dialogParent(), DialogTexts::titleOf(m_saveTexts), QString(),
                                          m_saveTexts ? m_saveTexts->filter() : saveFilter(), saveDefaultSuffix());
    if (path.isEmpty())
        return;
    path = WavNames::lowerCaseFileName(path);

    try {
        prepareVoice();
    } catch (const std::exception &) {
        // The classic dialog's branch drops this error; the newer-style
        // one lets it reach the error report.
        if (m_platform.osMajorVersion() == 6)
            throw;
        return;
    }

    if (!m_editor)
        return;
    // "Convert To Wav" speaks the selection, else the whole text.
    const QString text = selectionOrWholeText(m_editor);
    if (text.isEmpty())
        return;

    writeFile(path, text);
    m_voice.setDefaultAudioOutput();
}

void WavExporter::exportEachLine()
{
    const QString folder = m_dialogs.existingDirectory(dialogParent(), folderCaption());
    if (folder.isEmpty())
        return;

    const int count = m_editor ? lineCount(m_editor) : 0;
    for (int index = 0; index < count; ++index) {
        try {
            prepareVoice();
        } catch (const std::exception &) {
            return; // ends the run silently; files written so far stay
        }
        if (!m_editor)
            return;
        const QString line = lineText(m_editor, index);
        if (!line.isEmpty())
            writeFile(WavNames::joinPath(folder, WavNames::lineFileName(index, line)), WavNames::trimLine(line));
        QCoreApplication::processEvents();
    }

    m_voice.setDefaultAudioOutput();
    m_platform.openUrl(QUrl::fromLocalFile(folder));
}
