#pragma once
#include <QObject>
#include <QPointer>

class AddressBar;
class DocumentLoader;
class ErrorReport;
class QComboBox;
class QMimeData;
class QTextEdit;
class QWidget;

// What reaches the documents from the window's surface: local files
// dragged onto the window, its editor or its address bar are opened (the
// editor and the address bar keep dropped text and addresses as their own
// drop), and Enter in the address bar, whatever the modifiers, runs the
// address request, as does picking a history entry. Drops are taken only
// while the window accepts them.
// Errors go to the standard error report.
class DocumentInput : public QObject {
    Q_OBJECT
public:
    DocumentInput(QWidget *window, QTextEdit *editor, QComboBox *url, DocumentLoader &loader, AddressBar &address,
                  ErrorReport &report);

    // The local files a drag carries, in its order; none for text and for
    // addresses that are not local files.
    static QStringList localFiles(const QMimeData *data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool windowEvent(QEvent *event);
    void open(const QStringList &fileNames);

    QPointer<QWidget> m_window;
    QComboBox *m_url;
    DocumentLoader &m_loader;
    AddressBar &m_address;
    ErrorReport &m_report;
};
