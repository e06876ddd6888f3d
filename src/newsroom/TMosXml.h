#pragma once

// One MOS message, cut into its top-level elements with the text delimiter routines (not an XML
// parser), and the identifiers the studio needs. A value type; any thread.

#include <tessaris/GenelYardimci.h>

#include <QList>
#include <QMetaType>
#include <QString>

// The port a message came in on.
enum TMosSunucuKatman {
    skLower = 0,
    skUpper = 1,
};

// One top-level element of a message.
struct TXmlOge
{
    QString Etiket; // tag name: the opening tag up to its first blank
    QString Deger; // raw text up to the closing tag, nested markup included
    QString Parametre; // the opening tag's rest after its first blank
};
using TXmlOgeDizi = QList<TXmlOge>;

struct TMosXml
{
    TXmlOgeDizi Ogeler;
    QString Xml; // the whole message from "<mos>" to "</mos>"
    TMosSunucuKatman SunucuKatman = skLower;
    QString VeriTur;
    QString VeriMosID;
    QString VeriNcsID;
    QString VeriMsgID;
    QString VeriRoID;

    // Index of the N-th element whose tag equals Tag; -1 when there are fewer.
    int ElementIndex(const QString &Tag, int N = 0) const;
    QString ElementValue(const QString &Tag, int N = 0) const;
    // The first top-level element whose tag equals VeriTur.
    TXmlOge MainElement() const;
    QString MainElementContent() const;
    // The trimmed text of the first Tag element inside the main element. The opening tag may
    // carry attributes (<storyBody Read1stMEMasBody="true">); a self-closing tag has no text.
    QString MainElementValue(const QString &Tag) const;
    // Every Tag element inside the main element, each with its two tags, in order.
    TMetinDizi MainElementBlocks(const QString &Tag) const;
    void Clear();
    // Fills the record from one message text; false (record unchanged) when Text holds no
    // "<mos>" before a "</mos>". With EnCokOge not negative, the scan stops after that many
    // top-level elements and OgeSiniri, when given, tells whether more followed; the identifiers
    // are taken from the elements read.
    bool ParseMosMessage(const QString &Text, qsizetype EnCokOge = -1, bool *OgeSiniri = nullptr);
};

Q_DECLARE_METATYPE(TMosXml)
