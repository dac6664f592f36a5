// The program's real dialogs, answered from a timer while they are shown:
// saving over a file asks nothing, the folder chooser offers no new folder
// and always opens at the same place, the font dialog carries the colour,
// and Qt keeps no QtProject.conf in the user's settings folder.
#include <dialogs/FontColorDialog.h>
#include <dialogs/QtDialogs.h>

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// While a dialog runs: acts once on the first shown top-level widget of
// type T; closes (and counts) any message box that comes up.
template <typename T>
class Answer {
public:
    explicit Answer(std::function<void(T *)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    int messageBoxes = 0;
    bool acted = false;

private:
    void poll()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                ++messageBoxes;
                box->reject();
                return;
            }
        }
        if (acted)
            return;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<T *>(w); dialog && dialog->isVisible()) {
                acted = true;
                m_act(dialog);
                return;
            }
        }
    }
    std::function<void(T *)> m_act;
    QTimer m_timer;
};

} // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;
    QTemporaryDir m_files;

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid() && m_files.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }

    // Saving over an existing file: no question, the name comes back.
    void saveOverAFileAsksNothing()
    {
        const QString existing = m_files.filePath(QStringLiteral("Report.TXT"));
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QtDialogs dialogs;
        Answer<QFileDialog> answer([&](QFileDialog *d) {
            // Typed as a user would: selectFile() leaves a focused name
            // field alone.
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QFileInfo(existing).fileName());
            static_cast<QDialog *>(d)->accept();
            // Should a question hold it open, give up after it.
            QTimer::singleShot(500, d, &QDialog::reject);
        });
        const QString name = dialogs.saveFileName(nullptr, QString(), m_files.path(),
                                                  QStringLiteral("Text files (*.txt);;Any files (*)"),
                                                  QStringLiteral(".txt"));
        QVERIFY(answer.acted);
        QCOMPARE(answer.messageBoxes, 0);
        QCOMPARE(QFileInfo(name), QFileInfo(existing));
    }

    // The folder chooser: no New Folder button, and each time it opens at
    // the same folder, whatever was chosen before.
    void folderChooserOffersNoNewFolderAndForgets()
    {
        const QString chosen = m_files.filePath(QStringLiteral("waves"));
        QVERIFY(QDir().mkpath(chosen));
        QtDialogs dialogs;
        for (int run = 0; run < 2; ++run) {
            QString openedAt;
            bool newFolderOffered = true;
            Answer<QFileDialog> answer([&](QFileDialog *d) {
                openedAt = d->directory().absolutePath();
                auto *newFolder = d->findChild<QToolButton *>(QStringLiteral("newFolderButton"));
                newFolderOffered = newFolder && newFolder->isVisible() && newFolder->isEnabled();
                // With nothing selected, the chooser returns the folder it shows.
                d->setDirectory(chosen);
                QTimer::singleShot(200, d, [d] { static_cast<QDialog *>(d)->accept(); });
            });
            const QString folder = dialogs.existingDirectory(nullptr, QStringLiteral("Please Select WAV File Save Path:"));
            QVERIFY(answer.acted);
            QCOMPARE(QFileInfo(folder), QFileInfo(chosen));
            QCOMPARE(openedAt, QDir(QtDialogs::folderStart()).absolutePath());
            QVERIFY(!newFolderOffered);
        }
    }

    // The font dialog returns the colour picked with its colour button,
    // with the font, under the title it was given.
    void fontDialogCarriesTheColour()
    {
        QtDialogs dialogs;
        QString title;
        Answer<FontColorDialog> answer([&](FontColorDialog *d) {
            title = d->windowTitle();
            QFont chosen = d->fontChooser->currentFont();
            chosen.setPointSize(15);
            d->fontChooser->setCurrentFont(chosen);
            // The colour dialog is modal in its turn: answer it from a timer.
            QTimer::singleShot(100, d, [d] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *colors = qobject_cast<QColorDialog *>(w); colors && colors->isVisible()) {
                        colors->setCurrentColor(QColor(200, 0, 0));
                        static_cast<QDialog *>(colors)->accept();
                    }
                static_cast<QDialog *>(d)->accept();
            });
            d->colorButton->click();
        });
        QFont font(QStringLiteral("DejaVu Sans"), 9);
        QColor color(Qt::black);
        QVERIFY(dialogs.chooseFont(nullptr, font, color, QStringLiteral("Schrift")));
        QVERIFY(answer.acted);
        QCOMPARE(title, QStringLiteral("Schrift"));
        QCOMPARE(font.pointSize(), 15);
        QCOMPARE(color, QColor(200, 0, 0));

        // Cancel changes neither.
        Answer<FontColorDialog> cancel([](FontColorDialog *d) { d->reject(); });
        QVERIFY(!dialogs.chooseFont(nullptr, font, color));
        QCOMPARE(color, QColor(200, 0, 0));
    }

    // Qt's file dialogs keep their state somewhere, but not in the user's
    // settings folder.
    void noQtProjectConfInTheUsersSettings()
    {
        {
            QtDialogs dialogs;
            Answer<QFileDialog> answer([](QFileDialog *d) { d->reject(); });
            dialogs.openFileName(nullptr, QString(), m_files.path(), QStringLiteral("Any files (*)"));
            QVERIFY(answer.acted);
        }
        QVERIFY(!QFile::exists(m_config.filePath(QStringLiteral("QtProject.conf"))));
        QVERIFY(QDir(m_config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
};

QTEST_MAIN(QtDialogsTest)
#include "tst_qtdialogs.moc"
