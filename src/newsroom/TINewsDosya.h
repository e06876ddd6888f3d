#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One entry of an iNews rundown folder and, once downloaded, its parsed story. The listing fills
// Kod, Etiket, Ad and Tanim; a download fills the Veri_ fields. Baslik, Dizin, Baglanti, Boyut,
// Tarih, Yazi and Sayfa are part of the record but never filled.
struct TINewsDosya
{
    QString Kod; // the story locator up to its first ":"; the name it is downloaded by
    QString Baslik;
    QString Etiket; // locator, a blank, Ad
    QString Veri; // the whole downloaded story text
    QString Veri_StoryID;
    int Veri_MetaWords = 0;
    int Veri_MetaRate = 0;
    int Veri_MetaSure = 0; // reading time in seconds
    bool Veri_MetaBreak = false;
    bool Veri_MetaFloat = false;
    QString Veri_Presenter;
    QString Veri_Title;
    QString Veri_Sayfa;
    QString Veri_Body; // the story's prompter HTML: heading, presenter block and body
    QString Veri_VFormat;
    QString Veri_VShot;
    QString Ad; // the rest of the listing line after the locator (the slug)
    bool Dizin = false;
    bool Baglanti = false;
    qint64 Boyut = 0;
    QDateTime Tarih;
    QString Tanim; // the whole listing line: the identity by which changes are found
    QString Yazi;
    QString Sayfa;
};

using TINewsDosyaListe = QList<TINewsDosya>;
