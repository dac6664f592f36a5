// The subsystems behind the main window's handlers, and the handlers that
// are one-line calls into them.
#include "Umain.h"
#include "UAbout.h"

#include <settings/ColorValue.h>
#include <documents/DocumentLoader.h>
#include <documents/Documents.h>
#include <editor/EditCommands.h>
#include <languages/FileDialogTexts.h>
#include <editor/FindDialogs.h>
#include <editor/FindReplace.h>
#include <editor/Formatting.h>
#include <windows-only/installtts/InstallTTS.h>
#include <editor/Printing.h>
#include <documents/TextSaver.h>
#include <windows-only/installtts/TokenRegistry.h>
#include <languages/UnicodeLanguage.h>
#include <speech/ui/WavExporter.h>

#include <common/AppFolder.h>

#include <QAction>
#include <QMouseEvent>
#include <QTextEdit>

void TFmain::createSubsystems()
{
    m_editCommands = new EditCommands(RichEdit1, EditActions{NUndo, NRedo, Ncut, NCopy, NDelete}, this);
    m_findReplace = new FindReplace(RichEdit1, m_dialogs, this, this);
    m_formatting = new Formatting(RichEdit1, m_dialogs, NWordWrap, this);
    m_printing = new Printing(RichEdit1, m_dialogs, this);
    createSpeech();
    createDocuments();
    createEcho();
    createPronunciation();
    createDialogTexts();
}

void TFmain::createDialogTexts()
{
    auto fileDialog = [this](const char *name, const QString &filter) {
        auto *texts = new FileDialogTexts(QLatin1String(name), QString(), QString(), this);
        texts->setQtFilter(filter);
        return texts;
    };
    OpenDialog1 = fileDialog("OpenDialog1", DocumentLoader::openFilter());
    SaveDialogTxt = fileDialog("SaveDialogTxt", TextSaver::saveFilter());
    SaveDialogWav = fileDialog("SaveDialogWav", WavExporter::saveFilter());
    FontDialog1 = new DialogTexts(QStringLiteral("FontDialog1"), QString(), this);
    ColorDialog1 = new DialogTexts(QStringLiteral("ColorDialog1"), QString(), this);
    PrintDialog1 = new DialogTexts(QStringLiteral("PrintDialog1"), QString(), this);
    PrinterSetupDialog1 = new DialogTexts(QStringLiteral("PrinterSetupDialog1"), QString(), this);
    m_documents->loader().setDialogTexts(OpenDialog1);
    m_documents->saver().setDialogTexts(SaveDialogTxt);
    m_wavExporter->setDialogTexts(SaveDialogWav);
    m_formatting->setDialogTexts(FontDialog1, ColorDialog1);
    m_printing->setDialogTexts(PrintDialog1, PrinterSetupDialog1);
    // The find and replace dialogs exist from the start, so that a language
    // applied before their first use reaches them too.
    m_findReplace->findDialog();
    m_findReplace->replaceDialog();
}

// ---------------------------------------------------------------- editor

void TFmain::NUndoClick() { m_editCommands->NUndoClick(); }
void TFmain::NRedoClick() { m_editCommands->NRedoClick(); }
void TFmain::NcutClick() { m_editCommands->NcutClick(); }
void TFmain::NCopyClick() { m_editCommands->NCopyClick(); }
void TFmain::NPasteClick() { m_editCommands->NPasteClick(); }
void TFmain::NDeleteClick() { m_editCommands->NDeleteClick(); }
void TFmain::NSeleteAllClick() { m_editCommands->NSeleteAllClick(); }
void TFmain::TntFormMouseUp() { m_editCommands->TntFormMouseUp(); }

void TFmain::mouseReleaseEvent(QMouseEvent *event)
{
    QMainWindow::mouseReleaseEvent(event);
    TntFormMouseUp();
}

void TFmain::NfindClick() { m_findReplace->NfindClick(); }
void TFmain::NReplaceClick() { m_findReplace->NReplaceClick(); }

void TFmain::NWordWrapClick() { m_formatting->NWordWrapClick(); }
void TFmain::NLeftClick() { m_formatting->NLeftClick(); }
void TFmain::NCenterClick() { m_formatting->NCenterClick(); }
void TFmain::NRightClick() { m_formatting->NRightClick(); }
void TFmain::NDateTimeClick() { m_formatting->NDateTimeClick(); }

void TFmain::NFontClick()
{
    // The stored colour stays a desktop colour until the user picks another.
    const QColor before = m_formatting->baseFontColor();
    m_formatting->NFontClick();
    if (m_formatting->baseFontColor() != before)
        m_fontColorValue = qColorToColorValue(m_formatting->baseFontColor());
}

void TFmain::NBackColorClick()
{
    // The stored colour stays a desktop colour until the user picks another.
    const QColor before = m_formatting->backgroundColor();
    m_formatting->NBackColorClick();
    if (m_formatting->backgroundColor() != before)
        m_backColorValue = qColorToColorValue(m_formatting->backgroundColor());
}

void TFmain::NPrintClick() { m_printing->NPrintClick(); }
void TFmain::NPrintSetupClick() { m_printing->NPrintSetupClick(); }

// ---------------------------------------------------------------- languages

void TFmain::NEnglishClick()
{
    auto *item = qobject_cast<QAction *>(sender());
    if (!item)
        return;
    UnicodeLanguage language({this, FAbout.data()}, applicationFolder());
    language.ApplyLanguageItem(item->text(), FLanguageName);
}

// ---------------------------------------------------------------- voice tokens

TokenRegistry &TFmain::tokenRegistry()
{
    if (m_services.tokenRegistry)
        return *m_services.tokenRegistry;
    if (!m_noRegistry)
        m_noRegistry = std::make_unique<NoTokenRegistry>();
    return *m_noRegistry;
}

InstallTTS::Paths TFmain::voicePaths() const
{
    return InstallTTS::Paths{applicationFolder(), QString()};
}
