#pragma once
#include <QByteArrayView>
#include <QString>

#include <optional>

// The text of an XML document as a listener wants it: the text of each
// element on a line of its own, without markup, attribute values or
// base64-encoded data. Nothing when the document brings its own style sheet
// (<?xml-stylesheet ...?>: its rendering is the text) or is not well-formed
// XML (the browser's error page says why).
std::optional<QString> xmlDocumentText(QByteArrayView bytes);
