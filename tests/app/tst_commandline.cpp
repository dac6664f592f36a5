#include <app/CommandLine.h>

#include <QTest>

// The window program's command line: files to open, help, version, errors.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("files");
        using A = WindowCommandLine::Action;
        QTest::newRow("none") << QStringList{} << int(A::Run) << QStringList{};
        QTest::newRow("relative and absolute")
            << QStringList{"notes.txt", "/srv/b.pdf", "../up/c.rtf"} << int(A::Run)
            << QStringList{"/home/u/notes.txt", "/srv/b.pdf", "/home/up/c.rtf"};
        QTest::newRow("file address") << QStringList{"file:///tmp/My%20Book.doc"} << int(A::Run)
                                      << QStringList{"/tmp/My Book.doc"};
        QTest::newRow("web address") << QStringList{"https://example.org/a.html"} << int(A::Run)
                                     << QStringList{"/home/u/https:/example.org/a.html"};
        QTest::newRow("remote file address") << QStringList{"file://host/x.txt"} << int(A::UsageError) << QStringList{};
        QTest::newRow("help") << QStringList{"a.txt", "--help"} << int(A::Help) << QStringList{};
        QTest::newRow("version") << QStringList{"--version"} << int(A::Version) << QStringList{};
        QTest::newRow("unknown option") << QStringList{"--fullscreen"} << int(A::UsageError) << QStringList{};
        QTest::newRow("dash name after --") << QStringList{"--", "-x.txt"} << int(A::Run)
                                            << QStringList{"/home/u/-x.txt"};
    }
    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(int, action);
        QFETCH(QStringList, files);
        const WindowCommandLine line = WindowCommandLine::parse(args, QStringLiteral("/home/u"));
        QCOMPARE(int(line.action), action);
        QCOMPARE(line.files, files);
        QCOMPARE(line.message.isEmpty(), action != int(WindowCommandLine::Action::UsageError));
    }

    void earlyAction()
    {
        char prog[] = "vocarn", file[] = "a.txt", help[] = "-h", version[] = "--version", dashes[] = "--";
        char *a[] = {prog, file, help};
        QCOMPARE(WindowCommandLine::earlyAction(3, a), WindowCommandLine::Action::Help);
        char *b[] = {prog, version};
        QCOMPARE(WindowCommandLine::earlyAction(2, b), WindowCommandLine::Action::Version);
        char *c[] = {prog, dashes, help};
        QCOMPARE(WindowCommandLine::earlyAction(3, c), WindowCommandLine::Action::Run);
    }
};

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
