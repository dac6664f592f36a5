#pragma once
#include <QMimeData>
#include <QStringList>
#include <QTextDocumentFragment>
#include <QTextEdit>

// What the editor puts on the clipboard (and drags): the copied stretch
// with its formatting, offered as plain text, HTML and OpenDocument text,
// each made only when a reader asks for it. A clipboard reader that wants
// the text (the clipboard echo, a terminal) costs no more than the text;
// HTML and OpenDocument are made for the programs that paste them.
class SelectionMimeData : public QMimeData {
    Q_OBJECT
public:
    explicit SelectionMimeData(const QTextDocumentFragment &fragment);

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

    // The copied stretch itself, for pasting into our own editor.
    const QTextDocumentFragment &fragment() const { return m_fragment; }
    // The formats made so far, in the order they were asked for.
    QStringList madeFormats() const { return m_made; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    // Text formats as QString, the others as bytes.
    QVariant made(const QString &mimeType) const;

    QTextDocumentFragment m_fragment;
    mutable QStringList m_made;
    mutable QVariantList m_data; // beside m_made
};

// The window's rich-text editor: a QTextEdit whose copies make each format
// only on demand, and which pastes its own copies as they are (formatting
// and all) without a detour through HTML.
class RichTextEditor : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextEditor(QWidget *parent = nullptr);

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
};
