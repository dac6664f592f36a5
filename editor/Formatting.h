#pragma once
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <functional>

class Dialogs;
class DialogTexts;
class QAction;
class QTextEdit;
class QWidget;

// Format menu and Edit > Date/Time: word wrap, font, background colour,
// alignment of the whole text, and the date and time at the end of the text.
// Also the editor state that start-up reads in and shut-down saves.
class Formatting : public QObject {
    Q_OBJECT
public:
    // wordWrapItem is NWordWrap; its check mark follows the editor's wrap.
    Formatting(QTextEdit *editor, Dialogs &dialogs, QAction *wordWrapItem, QObject *parent = nullptr);

    // Inverts the word wrap; the check mark shows the new state.
    void toggleWordWrap();
    // Font dialog loaded with the base font and its colour. On OK: the
    // selection gets the font and colour when there is one, else they
    // become the base font and colour.
    void chooseFont();
    // Colour dialog loaded with the background; on OK the whole pane gets it.
    void chooseBackgroundColor();
    // Re-set the text as plain lines with the whole text aligned. Every
    // character format is dropped (one undoable edit). Align Left shows the
    // busy cursor meanwhile.
    void alignLeft();
    void alignCenter();
    void alignRight();
    // Appends the locale's short date, a blank and its long time (no time
    // at exactly midnight) after the last character of the text, as one
    // undoable edit; the rest of the text keeps its formatting.
    void insertDateTime();

    // State kept in the settings file.
    bool wordWrap() const;
    void setWordWrap(bool on);   // the check mark follows
    QFont baseFont() const;
    void setBaseFont(const QFont &font);
    QColor baseFontColor() const;   // the colour of text without a colour of its own
    void setBaseFontColor(const QColor &color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    Qt::Alignment alignment() const;

    // The titles the font and colour dialogs show, read each time one is
    // shown (the window's FontDialog1 and ColorDialog1); none: Qt's own.
    void setDialogTexts(const DialogTexts *fontDialog, const DialogTexts *colorDialog);

    // The clock Date/Time reads; tests set a fixed one.
    void setClock(std::function<QDateTime()> clock);

private:
    void align(Qt::Alignment alignment);
    QWidget *dialogParent() const;

    QPointer<QTextEdit> m_editor;
    Dialogs &m_dialogs;
    QPointer<QAction> m_wordWrapItem;
    QPointer<const DialogTexts> m_fontTexts;
    QPointer<const DialogTexts> m_colorTexts;
    std::function<QDateTime()> m_clock;
};
