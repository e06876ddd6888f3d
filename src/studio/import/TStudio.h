#pragma once

// The studio's helper routines for documents of other programs. A class of class functions only,
// never instantiated. Any thread.

#include <tessaris/result.h>

#include <QString>

class TStudio
{
public:
    TStudio() = delete;

    // The text of every page of the PDF file Dosya, in reading order: each page's text that is
    // not empty, followed by two CR LF; line ends are CR LF. Empty when the file does not exist;
    // fails when it is no PDF the reader can open (damaged, or locked by a password).
    static tessaris::Result<QString> DosyaPdfMetinGetir(const QString &Dosya);
};
