// A small window that starts a drag as soon as a mouse button goes down on
// it, so that a whole-program test can drag files or text onto the program
// with xdotool (a real XDND drag between two processes):
//   vocarn_dragsource file <path>...
//   vocarn_dragsource text <text>
// Prints "over a target that takes it" each time the target under the
// pointer starts to accept the drag (the target has answered), and
// "accepted" or "ignored" when the drag ends, then waits for the next.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cstdio>

namespace {

class DragSource : public QLabel {
public:
    DragSource(bool files, QStringList items) : QLabel(QStringLiteral("drag me")), m_files(files), m_items(items)
    {
        setWindowTitle(QStringLiteral("vocarn-dragsource"));
        setAlignment(Qt::AlignCenter);
        resize(120, 120);
    }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        auto *data = new QMimeData;
        if (m_files) {
            QList<QUrl> urls;
            for (const QString &item : m_items)
                urls << QUrl::fromLocalFile(item);
            data->setUrls(urls);
        } else {
            data->setText(m_items.join(u' '));
        }
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            if (action != Qt::IgnoreAction) {
                std::printf("over a target that takes it\n");
                std::fflush(stdout);
            }
        });
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        std::printf("%s\n", done == Qt::IgnoreAction ? "ignored" : "accepted");
        std::fflush(stdout);
    }

private:
    bool m_files;
    QStringList m_items;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2 || (args[0] != QLatin1String("file") && args[0] != QLatin1String("text"))) {
        std::fprintf(stderr, "usage: %s file <path>... | text <text>\n", argv[0]);
        return 2;
    }
    DragSource source(args[0] == QLatin1String("file"), args.mid(1));
    source.show();
    return app.exec();
}
