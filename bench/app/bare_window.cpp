// The floor for the start-up benchmark: a bare Qt widgets window.
#include <QApplication>
#include <QMainWindow>
#include <QTextEdit>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setCentralWidget(new QTextEdit);
    window.resize(1028, 732);
    window.showMaximized();
    return app.exec();
}
