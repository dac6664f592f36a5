// The text of the help box.
#include "Umain.h"

QString TFmain::helpText(const QString &supportAddress)
{
    const QString separator(79, QLatin1Char('-'));
    const QStringList lines{
        QStringLiteral("Welcome to Vocarn!"),
        separator,
        QStringLiteral("What:"),
        QStringLiteral("Use Vocarn,You Can:"),
        QStringLiteral("Aloud Text,RTF,Html,Mht,Doc,PDF Files With Voice."),
        QStringLiteral("Aloud Web Pages,Enter url in Address,And them Press Enter."),
        QStringLiteral("Aloud Keys:All Keys;Letters And Numerals;Only Letters;Only Numerals."),
        QStringLiteral("Aloud ClipBoard Text,You Can Select The Aloud Text,And then click\"Copy\"menu item."),
        QStringLiteral("Watch PressKeys And Show PressKeys As Text."),
        QStringLiteral("Watch ClipBoard Text And Show It As Text."),
        separator,
        QStringLiteral("File:"),
        QStringLiteral("Open:Open a document into Vocarn(txt,rtf,htm,mht,doc,pdf)."),
        QStringLiteral("Save:Save the file as  text or rtf files."),
        QStringLiteral("Convert To Wav:Convert all text to a wav file."),
        QStringLiteral("Convert Lines To Wav:Convert each lines text to  a wav files."),
        QStringLiteral("Exit:Closes the Vocarn application."),
        separator,
        QStringLiteral("Speak:"),
        QStringLiteral("Speak:Speaks text aloud."),
        QStringLiteral("Pause: Pause / Resume speaking."),
        QStringLiteral("Stop:Stop speaking. "),
        QStringLiteral("Speak Key(All):Speak Letters Keys, Numerals Keys,And Control keys."),
        QStringLiteral("Speak Key(Letters And Numerals):Speak letters keys and Numerals Keys."),
        QStringLiteral("Speak Key(Only Letters):Speak Keys Only with letters."),
        QStringLiteral("Speak Key(Only numerals):Speak Keys Only with Numerals."),
        QStringLiteral("Speak ClipBoard Text:Speak text in the Windows Clipboard."),
        QStringLiteral("Show Keys:Show keys when you press key."),
        QStringLiteral("Show ClipBoard Text:Show Text in the Windows ClipBoard."),
        separator,
        QStringLiteral("Edit:Edit Current document and text."),
        QStringLiteral("View:Show or Hide The Control Bars."),
        separator,
        QStringLiteral("Help:"),
        QStringLiteral("Help:Show Vocarn Helps."),
        QStringLiteral("Open Web-site:Open Vocarn Homepage."),
        QStringLiteral("Check for Updates:Check Vocarn New Version Online."),
        QStringLiteral("About:About Vocarn."),
        separator,
        QStringLiteral("Thank you,If you have any questions,"),
        QStringLiteral("Please Contact us:") + supportAddress + QLatin1Char('.'),
    };
    return lines.join(QStringLiteral("\r\n"));
}
