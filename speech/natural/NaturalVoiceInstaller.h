#pragma once
// Adds a natural voice the user downloaded: an archive (.tar.bz2, .tar.gz,
// .tgz, .zip) as sherpa-onnx's Piper voices are published, a voice folder,
// or the .onnx model inside one. The voice is unpacked or copied next to the
// voices folder, checked in a child process, and only then moved in.

#include <QString>

struct NaturalInstallResult {
    bool installed = false;
    QString voiceName;   // the display name it got in the voice list
    QString message;     // what to tell the user either way
};

namespace NaturalVoiceInstaller {

// File name filter for the open dialog.
QString dialogFilter();

// Blocks for as long as unpacking and the check take (bounded); call it off
// the UI thread. `voicesFolder` is normally NaturalVoiceFolder::voicesFolder().
NaturalInstallResult install(const QString &source, const QString &voicesFolder);

} // namespace NaturalVoiceInstaller
