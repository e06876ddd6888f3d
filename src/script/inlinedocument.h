#pragma once

#include <QTextDocument>

namespace script {

// The bytes of a data: address ("data:[type][;base64],payload"); empty for any other address.
QByteArray inlineData(const QUrl &address);

// Draws the document's pictures from their data: addresses only: Qt's own picture handler would
// read the file a source names when the document gives it nothing. Needs the document's layout.
void registerInlineImages(QTextDocument *doc);

// A document that takes its resources (pictures, backgrounds, linked style sheets) from data:
// addresses only: Qt would otherwise read a file or fetch an address that the HTML names. The
// engine renders scripts that any connected studio sends, and sends its picture back to them.
class InlineDocument final : public QTextDocument
{
    Q_OBJECT

public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};

} // namespace script
