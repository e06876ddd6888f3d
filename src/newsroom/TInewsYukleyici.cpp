#include "TInewsYukleyici.h"

#include "TInewsFtpYonetim.h"

#include <common/TProYardimci_Gunluk.h>

#include <QDeadlineTimer>
#include <QPointer>

TInewsYukleyici::TInewsYukleyici(TInewsFtpYonetim *AYonetici, QObject *parent)
    : QThread(parent)
    , Yonetici(AYonetici)
{
    // Freed once the thread ended by itself; Kapat in the destructor covers the other ways.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TInewsYukleyici::~TInewsYukleyici()
{
    Kapat();
}

void TInewsYukleyici::Start()
{
    start();
}

void TInewsYukleyici::Terminate()
{
    QMutexLocker kilit(&FKilit);
    FBitir = true;
    FUyari.wakeAll();
}

void TInewsYukleyici::Kapat()
{
    {
        QMutexLocker kilit(&FKilit);
        FBitir = true;
        FKapat = true;
        FUyari.wakeAll();
    }
    if (!isRunning())
        return;
    Yonetici->IslemleriKes(); // a transfer under way ends at once; the rundown stays unchanged
    wait();
    Yonetici->FTP().resetCancel();
}

bool TInewsYukleyici::Bekle(int Ms)
{
    QMutexLocker kilit(&FKilit);
    QDeadlineTimer bitis(Ms);
    while (!FBitir && !bitis.hasExpired())
        FUyari.wait(&FKilit, bitis);
    return !FBitir;
}

void TInewsYukleyici::Devret()
{
    {
        QMutexLocker kilit(&FKilit);
        if (FKapat)
            return;
        FDevredildi = false;
    }
    // Runs on the main thread; dropped if this object is destroyed before it ran.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QPointer<TInewsYukleyici> self(this);
            Q_EMIT OnGuncellendi();
            if (!self)
                return; // a receiver destroyed the loader; its destructor released the thread
            QMutexLocker kilit(&FKilit);
            FDevredildi = true;
            FUyari.wakeAll();
        },
        Qt::QueuedConnection);
    QMutexLocker kilit(&FKilit);
    while (!FDevredildi && !FKapat)
        FUyari.wait(&FKilit);
}

void TInewsYukleyici::run()
{
    while (Bekle(kBeklemeMs)) {
        const auto sonuc = Yonetici->AkisGuncelle();
        if (!sonuc) {
            {
                QMutexLocker kilit(&FKilit);
                if (FKapat)
                    return; // cancelled for closing: nobody waits for a report
            }
            const QString mesaj = sonuc.error();
            (void)TProYardimci::GunlukYaz(QStringLiteral("iNews auto update stopped: ") + mesaj);
            QMetaObject::invokeMethod(
                this, [this, mesaj] { Q_EMIT OnHata(mesaj); }, Qt::QueuedConnection);
            return;
        }
        if (*sonuc)
            Devret();
    }
}
