#pragma once

// A rundown (running order): an ordered list of stories with the identifiers a newsroom system
// gave it, and the rundown file that keeps it between runs. Main thread only.

#include <tessaris/result.h>

#include <QList>
#include <QString>

// The kind of a rundown's source and of what the editor shows.
enum TAkisTur {
    atYok = 0,
    atDosya = 1,
    atMos = 2,
    atInews = 3,
};

// One story of a rundown.
struct TAkisHaber
{
    QString Kod; // MOS storyID; in the editor's rundown the heading's id
    QString Baslik; // MOS storySlug; in the editor's rundown the heading text
    QString Sayfa; // MOS storyNum; in the editor's rundown the heading's name
    QString Metin; // the story's prompter HTML
    bool MetinAlindi = false; // a roStorySend has filled Metin
    bool NesneGorunuyor = false; // the heading is inside the editor's visible area
};
using PAkisHaber = TAkisHaber *;

// Owns its story records: removing, clearing or destroying frees them. The one hand-over of
// records between rundowns is AkistanBasliklariSenkronla.
class TAkis
{
public:
    TAkis() = default;
    ~TAkis();
    TAkis(const TAkis &) = delete;
    TAkis &operator=(const TAkis &) = delete;

    QString AkisKod; // MOS roID
    QString AkisBaslik; // MOS roSlug; the text the rundown is listed under
    TAkisTur Tur = atYok; // source kind
    QString Kaynak; // MOS ncsID
    QString Hedef; // MOS mosID the newsroom addressed
    QList<PAkisHaber> Haberler;

    void HaberleriSil();
    // Index of the first story whose code equals Kod exactly; -1 when none.
    int HaberBul(const QString &Kod) const;
    // Throws std::out_of_range for an index outside 0 .. count - 1.
    PAkisHaber HaberGetir(int Sira) const;
    PAkisHaber HaberEkle(const QString &Kod, const QString &Baslik);
    void HaberGuncelle(int Sira, const QString &Kod, const QString &Baslik);
    void HaberGuncelle(const QString &KodAra, const QString &Baslik);

    // Takes over a newer version of this rundown: its identifiers, order and titles win, while a
    // story that kept its code keeps the text delivered earlier. The story records move from
    // KaynakAkis into this rundown; KaynakAkis is left without stories.
    void AkistanBasliklariSenkronla(TAkis &KaynakAkis);

    // Writes the rundown file (UTF-8 with byte-order mark, CR LF). The file is replaced only once
    // the new text is completely written, so a failed write keeps the previous file. The file is
    // readable by its user only.
    tessaris::Result<> DosyaKaydet(const QString &Dosya) const;
    // Reads a rundown file; its stories are appended after those already held.
    tessaris::Result<> DosyaYukle(const QString &Dosya);
};
