#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

#include <speech/wav/AudioFormats.h>
#include <speech/SpeechTypes.h>
#include <speech/wav/Subtitles.h>
#include "WavExporter.h"

class Dialogs;
class QProgressDialog;
class QTextEdit;
class SpFileStream;
class SpVoice;

// "Export Audio...": the editor's selection (else its whole text) into a
// WAV, FLAC, Ogg Vorbis, Opus or MP3 file at the voice's own rate, tagged
// with a title (the document's name, else the first line) and the voice's
// name, optionally with .srt subtitles beside it (the "with subtitles"
// filters), one cue per sentence.
//
// Runs in the background on a voice object of its own, so reading aloud
// and echo go on, and the window stays responsive: a progress dialog with
// a Cancel button shows for anything longer than a second. The file is
// written under a temporary name in its folder and renamed when complete;
// cancel or an error removes it.
class AudioExporter : public QObject {
    Q_OBJECT
public:
    using SettingsProvider = std::function<WavVoiceSettings()>;
    // The document's name for the title tag (empty: the first line is used).
    using NameProvider = std::function<QString()>;

    AudioExporter(QTextEdit *editor, SettingsProvider settings, NameProvider documentName, Dialogs &dialogs,
                  QObject *parent = nullptr);
    ~AudioExporter() override;

    // The menu item: save dialog, then start. While an export runs, brings
    // its progress dialog forward instead.
    void exportAudio();

    // Starts writing text into path. Throws VocarnError when the file or
    // the voice cannot be set up.
    void start(const QString &path, AudioFileKind kind, bool subtitles, const QString &text, const QString &title);
    bool isRunning() const { return m_running; }
    void cancel();
    // Each sentence passes through this before it is synthesised (the
    // pronunciation rules); empty: none. Takes effect at the next start.
    void setSentenceRewrite(SentenceRewrite rewrite) { m_rewrite = std::move(rewrite); }

    // The dialog's filters: each kind, then each kind with subtitles.
    static QString filters();
    static QString caption() { return QStringLiteral("Export Audio"); }

signals:
    // The export ended: written (ok), cancelled or failed (not ok).
    void finished(bool ok, const QString &path);

private:
    void onSentence(int stream, qint64 position, int start, int length);
    void onEnd(int stream, qint64 position);
    void checkFailure();
    void complete();
    void abandon(const QString &error);
    void stopProgress();

    QPointer<QTextEdit> m_editor;
    SettingsProvider m_settings;
    NameProvider m_documentName;
    Dialogs &m_dialogs;
    std::unique_ptr<SpVoice> m_voice;
    std::unique_ptr<SpFileStream> m_stream;
    QPointer<QProgressDialog> m_progress;
    QTimer m_watch;
    SubtitleTrack m_track;
    SentenceRewrite m_rewrite;

    bool m_running = false;
    int m_streamNumber = 0;
    QString m_text;
    QString m_path;
    QString m_tempPath;
    bool m_subtitles = false;
    qint64 m_lastPosition = 0;
};
