#pragma once
// The user's natural voices on disk: $XDG_DATA_HOME/vocarn/voices/, one
// folder per voice as sherpa-onnx's Piper (VITS) releases unpack: a *.onnx
// model, tokens.txt and, optionally, espeak-ng-data/ (else the system's).

#include <QByteArray>
#include <QList>
#include <QString>

struct NaturalVoiceFiles {
    QString folder;  // absolute path
    QString name;    // the folder's name
    QString model;
    QString tokens;
    QString dataDir;
    // Empty for a folder that looks like a voice; otherwise why it is not one.
    QString problem;
    // Changes whenever a file the voice is made of changes (sizes and
    // modification times).
    QByteArray stamp;
};

namespace NaturalVoiceFolder {

// $XDG_DATA_HOME/vocarn/voices (default ~/.local/share/vocarn/voices).
QString voicesFolder();

// The system's espeak-ng data (what a voice without its own uses), or empty.
QString systemEspeakData();

// What a folder holds, and whether it can be a voice.
NaturalVoiceFiles inspect(const QString &folder);

// Every sub-folder of `voicesFolder`, by name.
QList<NaturalVoiceFiles> scan(const QString &voicesFolder);

} // namespace NaturalVoiceFolder
