#pragma once

// A small, tolerant tag tokenizer for script HTML. It does not build a tree and applies no HTML5
// tree rules, so an empty element such as <promptercursor/> stays empty instead of swallowing
// the text after it. Whatever is not a well-formed tag ("a < b", a lone "<") is text.

#include <QList>
#include <QString>

#include <utility>

namespace script {

struct HtmlToken
{
    enum Kind { Text, StartTag, EndTag, Comment, Other };

    Kind kind = Text;
    qsizetype begin = 0; // the token's raw text in the source: [begin, end)
    qsizetype end = 0;
    QString name; // tag name as written
    QList<std::pair<QString, QString>> attributes; // values unescaped
    bool selfClosing = false;
};

QList<HtmlToken> tokenizeHtml(const QString &html);

// Text with the character references &amp; &lt; &gt; &quot; &apos; &nbsp; and &#...; resolved;
// other references stay as written.
QString unescapeHtml(QStringView text);

} // namespace script
