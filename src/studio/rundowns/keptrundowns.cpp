#include "keptrundowns.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace studio {

namespace {

const QString kYeni = QStringLiteral(".new");

QString FileName(int Sira)
{
    return QString::number(Sira) + QStringLiteral(".xml");
}

} // namespace

tessaris::Result<> SaveKeptRundowns(const QString &Folder, const QList<const TAkis *> &Akislar)
{
    QDir klasor(Folder);
    if (!klasor.exists() && !QDir().mkpath(Folder))
        return tessaris::failure(
            QStringLiteral("%1: cannot create the folder").arg(QDir::toNativeSeparators(Folder)));
    // New files beside the kept ones first ("0.xml.new" is not read as a kept rundown).
    QStringList yazilan;
    for (int i = 0; i < Akislar.size(); ++i) {
        const QString dosya = klasor.filePath(FileName(i) + kYeni);
        if (const auto kayit = Akislar[i]->DosyaKaydet(dosya); !kayit) {
            for (const QString &eski : std::as_const(yazilan))
                QFile::remove(eski);
            QFile::remove(dosya);
            return kayit;
        }
        yazilan << dosya;
    }
    for (int i = 0; i < yazilan.size(); ++i) {
        const QString hedef = klasor.filePath(FileName(i));
        if (::rename(QFile::encodeName(yazilan[i]).constData(),
                     QFile::encodeName(hedef).constData())
            != 0)
            return tessaris::failure(QStringLiteral("%1: cannot replace the kept rundown")
                                         .arg(QDir::toNativeSeparators(hedef)));
    }
    // What the earlier set held beyond the new one.
    const QStringList eskiler = klasor.entryList({QStringLiteral("*.xml")}, QDir::Files);
    for (const QString &ad : eskiler) {
        bool sayi = false;
        const int sira = QFileInfo(ad).completeBaseName().toInt(&sayi);
        if (!sayi || sira < 0 || sira >= Akislar.size() || ad != FileName(sira))
            klasor.remove(ad);
    }
    return {};
}

KeptRundowns LoadKeptRundowns(const QString &Folder)
{
    KeptRundowns sonuc;
    const QDir klasor(Folder);
    if (!klasor.exists())
        return sonuc;
    QStringList adlar = klasor.entryList({QStringLiteral("*.xml")}, QDir::Files);
    QCollator sirala;
    sirala.setNumericMode(true);
    std::stable_sort(adlar.begin(), adlar.end(), [&sirala](const QString &a, const QString &b) {
        bool sa = false;
        bool sb = false;
        const qlonglong na = QFileInfo(a).completeBaseName().toLongLong(&sa);
        const qlonglong nb = QFileInfo(b).completeBaseName().toLongLong(&sb);
        if (sa != sb)
            return sa;
        if (sa)
            return na < nb;
        return sirala.compare(a, b) < 0;
    });
    for (const QString &ad : std::as_const(adlar)) {
        auto akis = std::make_unique<TAkis>();
        if (const auto okuma = akis->DosyaYukle(klasor.filePath(ad)); !okuma) {
            sonuc.errors << okuma.error();
            continue;
        }
        sonuc.akislar.push_back(std::move(akis));
    }
    return sonuc;
}

} // namespace studio
