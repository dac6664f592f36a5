#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

class QAction;
class Dialogs;
class VoiceControls;

// Speak > Add Natural Voice...: asks for a downloaded voice archive (or the
// .onnx model of a voice folder), installs it off the UI thread, says how it
// went, and puts the new voice in the voice list.
class NaturalVoiceAdder : public QObject {
    Q_OBJECT
public:
    // Connects the action; everything passed in must outlive this object.
    NaturalVoiceAdder(QAction *action, Dialogs &dialogs, VoiceControls &controls, QWidget *window);

    // Installs `source` (what the dialog gave) and reports; the voice list is
    // filled again when a voice came in. Returns at once.
    void add(const QString &source);
    bool busy() const { return m_busy; }

    static QString caption();

signals:
    // The outcome has been shown.
    void finished(bool installed);

private:
    void choose();

    QAction *m_action;
    Dialogs &m_dialogs;
    VoiceControls &m_controls;
    QPointer<QWidget> m_window;
    bool m_busy = false;
};
