#pragma once

// Independent readers for the import tests: pandoc, pdftotext and python's html.parser run as
// programs, and the words of a text.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace importtest {

QString dataFile(const QString &name);

// The standard output of a program (empty, with a test failure, when it does not end well).
QByteArray run(const QString &program, const QStringList &arguments, const QByteArray &input = {});

// The words of a text: runs of letters and digits, in order.
QStringList words(const QString &text);

// The text a reader sees of HTML (python's html.parser), and its words.
QString htmlText(const QString &html);
QStringList htmlWords(const QString &html);

// The words pandoc reads from a file (pandoc -t plain) and pdftotext from a PDF.
QStringList pandocWords(const QString &path);
QStringList pdfWords(const QString &path);

// A ZIP archive of the given entries, in that order (libzip).
QByteArray makeZip(const QList<QPair<QString, QByteArray>> &entries);

} // namespace importtest
