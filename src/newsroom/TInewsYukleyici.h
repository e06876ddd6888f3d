#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

class TInewsFtpYonetim;

// The iNews loader: a thread that refreshes the manager's rundown every 1.7 s and hands each
// changed rundown to the main thread (OnGuncellendi), waiting until that has been handled. The
// object itself lives on the main thread, which creates, starts and ends it.
//
// Ending: Terminate asks the thread to end at its next check; a refresh under way finishes,
// hand-over included. Destroying the object (Kapat) ends it at once instead: the pause is cut,
// a transfer under way is cancelled (the rundown stays as it was), a pending hand-over is
// dropped, and the thread is waited for, so the manager may be freed right after.
// The object deletes itself once the thread has ended by itself (after Terminate or a failure).
class TInewsYukleyici : public QThread
{
    Q_OBJECT

public:
    explicit TInewsYukleyici(TInewsFtpYonetim *AYonetici, QObject *parent = nullptr);
    ~TInewsYukleyici() override;

    void Start();
    void Terminate();
    // Ends the thread now and waits for it (main thread). Also run by the destructor.
    void Kapat();

    static constexpr int kBeklemeMs = 1700;

Q_SIGNALS:
    // A refresh changed the rundown: main thread, the loader waits until the receivers returned.
    void OnGuncellendi();
    // A refresh failed with this message; the loader has ended (main thread).
    void OnHata(const QString &Mesaj);

protected:
    void run() override;

private:
    bool Bekle(int Ms);
    void Devret();

    TInewsFtpYonetim *Yonetici; // not owned; outlives the thread
    QMutex FKilit;
    QWaitCondition FUyari;
    bool FBitir = false; // Terminate: end at the next check
    bool FKapat = false; // Kapat: end now, hand nothing over
    bool FDevredildi = false;
};
