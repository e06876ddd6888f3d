/*
 * Builds a folder tree that is filled from an FTP server one level at a time. The first show
 * prepares the connection and lists the root; after that a double click or the Add button lists
 * the chosen item. A flag stored on each item tells whether its folders were fetched, and both the
 * tree and the Add button decide by it. Add passes on the path of an item that was listed and has
 * no sub-folders.
 */
#include "TAyarAkisSec.h"

#include <newsroom/TInewsFtpYonetim.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kYuklendi = Qt::UserRole + 1; // the item's sub-folders have been listed

} // namespace

TAyarAkisSec::TAyarAkisSec(const TAyarStudio::TINewsAdres &Baglanti, const QString &KokDizin,
                           std::function<void(const QString &)> Ekle, QWidget *parent)
    : QDialog(parent)
    , FBaglanti(Baglanti)
    , FKokDizin(KokDizin)
    , FEkle(std::move(Ekle))
{
    setObjectName(QStringLiteral("AyarAkisSec"));
    setWindowTitle(QStringLiteral("Select Rundowns"));
    resize(368, 540);

    Agac = new QTreeWidget(this);
    Agac->setObjectName(QStringLiteral("Agac"));
    Agac->setAccessibleName(QStringLiteral("Rundown folders"));
    Agac->setHeaderHidden(true);
    // The double click is handled by AgacKokOgeDblClick; with the tree's own toggle on as well,
    // the two could cancel each other out.
    Agac->setExpandsOnDoubleClick(false);
    AgacKokOge = new QTreeWidgetItem(Agac);
    AgacKokOge->setData(0, kYuklendi, false);
    AgacKokOge->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    // The root has no children yet, so the tree would otherwise show no sign that it can be
    // opened.
    AgacKokOge->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);

    EkleBtn = new QPushButton(QStringLiteral("Add"), this);
    EkleBtn->setObjectName(QStringLiteral("EkleBtn"));
    KapatBtn = new QPushButton(QStringLiteral("Close"), this);
    KapatBtn->setObjectName(QStringLiteral("KapatBtn"));
    auto *butonlar = new QHBoxLayout;
    butonlar->addWidget(EkleBtn);
    butonlar->addStretch(1);
    butonlar->addWidget(KapatBtn);
    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->addWidget(Agac, 1);
    yerlesim->addLayout(butonlar);

    connect(Agac, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *Item) { AgacKokOgeDblClick(Item); });
    connect(EkleBtn, &QPushButton::clicked, this, &TAyarAkisSec::EkleBtnClick);
    connect(KapatBtn, &QPushButton::clicked, this, &TAyarAkisSec::KapatBtnClick);

    inews = new TInewsFtpYonetim(this);
    connect(inews, &TInewsFtpYonetim::OnMesaj, this, &TAyarAkisSec::Mesaj);
}

TAyarAkisSec::~TAyarAkisSec() = default;

QString TAyarAkisSec::ItemPath(const QTreeWidgetItem *Item)
{
    QString yol;
    for (; Item; Item = Item->parent())
        yol.prepend(Item->text(0));
    // Climbs from the item to the root, putting each text in front: "a" over "b" over "c" gives
    // "abc". Any separator has to be part of the texts themselves.
    return yol;
}

void TAyarAkisSec::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!FGosterildi) {
        // Show events can come again, for example after minimising, and must not reset the root.
        // The flag is set first because FormShow can open message boxes, which process events.
        FGosterildi = true;
        FormShow();
    }
}

void TAyarAkisSec::FormShow()
{
    inews->BaglantiHazirla(FBaglanti.Adres, FBaglanti.Port, FBaglanti.Kullanici, FBaglanti.Parola,
                           FBaglanti.FtpSecure, FBaglanti.FtpPassive, FBaglanti.FtpBinary, false);
    // Works on a copy of the current options, so everything but the response timeout (5 seconds)
    // stays as it was.
    newsroom::FtpOptions secenek = inews->FTP().options();
    secenek.responseTimeoutMs = 5000;
    inews->FTP().configure(secenek);
    AgacKokOge->setText(0, FKokDizin);
    AgacKokOge->setData(0, kYuklendi, false);
    // Lists the root straight away, as if the user had double-clicked it.
    AgacKokOgeDblClick(AgacKokOge);
}

void TAyarAkisSec::closeEvent(QCloseEvent *event)
{
    // The connection ends with the window.
    inews->Baglanma();
    QDialog::closeEvent(event);
}

bool TAyarAkisSec::Connect()
{
    // Override cursors stack, so each set needs its matching restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    inews->Baglan();
    QApplication::restoreOverrideCursor();
    return inews->Aktif();
}

bool TAyarAkisSec::LoadChildren(QTreeWidgetItem *Item)
{
    if (!Item || Item->data(0, kYuklendi).toBool())
        return false;
    if (!Connect())
        return false;
    // Switched off only after the early returns above, so that every path from here switches it on
    // again.
    Agac->setUpdatesEnabled(false);
    const bool listelendi = inews->FtpListele(ItemPath(Item));
    if (listelendi) {
        for (const newsroom::FtpListItem &oge : inews->FtpListe()) {
            if (!oge.folder)
                continue;
            auto *cocuk = new QTreeWidgetItem(Item);
            cocuk->setText(0, oge.name);
            cocuk->setIcon(0, AgacKokOge->icon(0));
            cocuk->setData(0, kYuklendi, false);
            // Not listed yet: it may hold more folders.
            cocuk->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
        // Set only when the listing worked, so a failed folder can be tried again. A folder
        // without sub-folders is marked too, which is how EkleBtnClick recognises a lowest level.
        Item->setData(0, kYuklendi, true);
        Item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        Item->setExpanded(true);
    }
    Agac->setUpdatesEnabled(true);
    return listelendi;
}

void TAyarAkisSec::AgacKokOgeDblClick(QTreeWidgetItem *Item)
{
    // A fresh listing has already expanded the item. False also covers an item listed before, and
    // for that one the double click folds or unfolds it.
    if (!LoadChildren(Item) && Item)
        Item->setExpanded(!Item->isExpanded());
}

void TAyarAkisSec::EkleBtnClick()
{
    QTreeWidgetItem *oge = Agac->currentItem();
    if (!oge || !inews->Aktif())
        return;
    // The result is not used, since false also means listed earlier; the item's flag below tells
    // the two cases apart.
    LoadChildren(oge);
    // A folder that could not be listed is no rundown.
    if (!oge->data(0, kYuklendi).toBool())
        return;
    // Add on an unopened folder that holds others thus opens it in the tree and then asks for a
    // lower level.
    if (oge->childCount() == 0) {
        if (FEkle)
            FEkle(ItemPath(oge));
    } else {
        Mesaj(QStringLiteral("Please select from the lowest rundown level!"));
    }
}

void TAyarAkisSec::KapatBtnClick()
{
    // close() sends the close event, and closeEvent ends the connection.
    close();
}

void TAyarAkisSec::Mesaj(const QString &Metin)
{
    QMessageBox::information(this, windowTitle(), Metin);
}

void OpenRundownPicker(const TAyarStudio::TINewsAdres &Baglanti, const QString &KokDizin,
                       const std::function<void(const QString &)> &Ekle, QWidget *parent)
{
    TAyarAkisSec secici(Baglanti, KokDizin, Ekle, parent);
    // Blocks until the window is closed, so Ekle is called while this function is still running.
    secici.exec();
}
