#include "NaturalVoiceAdder.h"

#include "VoiceControls.h"
#include <common/HandlerGuard.h>
#include <dialogs/Dialogs.h>
#include <speech/natural/NaturalVoiceFolder.h>
#include <speech/natural/NaturalVoiceInstaller.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QThread>

#include <memory>

NaturalVoiceAdder::NaturalVoiceAdder(QAction *action, Dialogs &dialogs, VoiceControls &controls, QWidget *window)
    : QObject(action), m_action(action), m_dialogs(dialogs), m_controls(controls), m_window(window)
{
    connect(action, &QAction::triggered, this, guarded(m_dialogs, [this] { choose(); }));
}

QString NaturalVoiceAdder::caption()
{
    return QStringLiteral("Add Natural Voice");
}

void NaturalVoiceAdder::choose()
{
    if (m_busy)
        return;
    QString start = QDir::homePath() + QStringLiteral("/Downloads");
    if (!QDir(start).exists())
        start = QDir::homePath();
    const QString source = m_dialogs.openFileName(m_window, caption(), start, NaturalVoiceInstaller::dialogFilter());
    if (!source.isEmpty())
        add(source);
}

void NaturalVoiceAdder::add(const QString &source)
{
    m_busy = true;
    m_action->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    auto result = std::make_shared<NaturalInstallResult>();
    const QString voices = NaturalVoiceFolder::voicesFolder();
    QThread *worker = QThread::create([result, source, voices] {
        *result = NaturalVoiceInstaller::install(source, voices);
    });
    connect(worker, &QThread::finished, this, [this, worker, result] {
        worker->deleteLater();
        QApplication::restoreOverrideCursor();
        m_action->setEnabled(true);
        m_busy = false;
        if (result->installed)
            m_controls.refreshVoiceList();
        m_dialogs.message(result->message, caption(), m_window);
        emit finished(result->installed);
    });
    worker->start();
}
