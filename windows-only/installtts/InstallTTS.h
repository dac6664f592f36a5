#pragma once
#include "TokenRegistry.h"

#include <QString>

// Registers the two English voices "Microsoft Mary" and "Microsoft Mike",
// whose data lie in "TTS" below the application folder, as voice tokens
// "MSMary" and "MSMike" for the run of the program, and removes them at its
// end. Only systems of major version 5 need this (the caller checks).
namespace InstallTTS {

// Key that holds the voice tokens, below the machine-wide root.
inline constexpr const char *TokensKey = "SOFTWARE\\Microsoft\\Speech\\Voices\\Tokens";

struct Paths {
    // Ends in a path separator; the voice data paths use that separator.
    QString applicationFolder;
    // Drive letter and colon of the system's Windows folder ("C:"), or empty.
    QString systemDrive;
};

// The drive part ("C:") of a Windows folder such as "C:\WINDOWS"; empty
// when the folder does not begin with a drive letter and a colon.
QString systemDriveOf(const QString &windowsFolder);

// The phone map of the English phone converter: 72 pairs "<phone> <id>",
// from "AA 000a AA1 000a0008 AA2 000a0009 AE 000b" to "Z 0030 ZH 0031".
QString PhoneMap();

// Clears "MSMary" and then "MSMike" with everything below them (whatever an
// earlier run left), then writes the Mike token and then the Mary token:
// each token key, its subkeys "Attributes", "Lex", "LTS" and
// "LTS\PhoneConverter", and all their values. A key that cannot be made is
// skipped with its values, silently; the other keys are still written.
void RegisterVoices(TokenRegistry &registry, const Paths &paths);

// Removes "MSMary" and then "MSMike" with everything below them; a failure
// is ignored.
void RemoveVoices(TokenRegistry &registry);

// Start-up and shut-down steps: RegisterVoices / RemoveVoices when the
// operating system's major version is 5, nothing otherwise.
void InstallVoicesAtStartup(int osMajorVersion, TokenRegistry &registry, const Paths &paths);
void RemoveVoicesAtShutdown(int osMajorVersion, TokenRegistry &registry);

} // namespace InstallTTS
