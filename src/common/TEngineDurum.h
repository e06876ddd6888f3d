#pragma once

#include <QString>

// The engine status as the studio last received it (filled by the status frame parser). The studio
// holds one instance, written and read on its main thread.
struct TEngineDurum
{
    int PrompterHiz = 0; // scroll speed
    int PrompterKonumYuzde = 0; // scroll position in percent
    QString PrompterAktifHaber; // id of the story heading at the reading position
    int YayinCerceveYuk = 0; // height of the output frame
    int YayinKayanYuk = 0; // height of the scrolled block
    int YayinKayanKonum = 0; // position of the scrolled block

    bool operator==(const TEngineDurum &) const = default;
};
