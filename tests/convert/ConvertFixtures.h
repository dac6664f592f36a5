#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Small files the converter tests make for themselves.
namespace fixtures {

inline void writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// A one-page PDF whose trailer names a standard security handler with a
// user password: no reader gets at its text without that password.
inline QByteArray encryptedPdf()
{
    QByteArray body = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    auto object = [&](const QByteArray &text) {
        offsets << body.size();
        body += QByteArray::number(offsets.size()) + " 0 obj\n" + text + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>");
    object("<< /Length 8 >>\nstream\nq 1 0 0 \nendstream");
    object("<< /Filter /Standard /V 1 /R 2 /P -4 /O <" + QByteArray(64, 'a') + "> /U <"
           + QByteArray(64, '7') + "> >>");
    const qsizetype xref = body.size();
    body += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        body += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    body += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1)
            + " /Root 1 0 R /Encrypt 5 0 R /ID [<0123456789abcdef0123456789abcdef>"
              " <0123456789abcdef0123456789abcdef>] >>\nstartxref\n"
            + QByteArray::number(xref) + "\n%%EOF\n";
    return body;
}

// Bytes that no converter can make sense of as a document.
inline QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    quint32 x = 2463534242u;
    for (char &c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x & 0xff);
    }
    return bytes;
}

} // namespace fixtures
