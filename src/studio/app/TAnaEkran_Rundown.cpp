// The rundown area of the main window: the MOS and FTP rundown lists with their buttons, the MOS
// messages applied to the rundowns and to the editor that follows one of them, iNews rundowns
// loaded and refreshed into the editor by hand or by the loader, the auto-update bar, and the MOS
// rundowns kept between runs.

#include "TAnaEkran.h"

#include <studio/settings/settingsrules.h>

#include <common/TAyarStudio.h>
#include <common/TProYardimci_Dil.h>
#include <common/TProYardimci_Gunluk.h>
#include <newsroom/TAkis.h>
#include <newsroom/TInewsFtpYonetim.h>
#include <newsroom/TInewsYukleyici.h>
#include <newsroom/TMosYonetim.h>
#include <studio/editor/editorpane.h>
#include <studio/editor/scripteditor.h>
#include <studio/rundowns/keptrundowns.h>
#include <studio/rundowns/mosrundown.h>
#include <studio/stories/storylist.h>
#include <studio/stories/storypanel.h>

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int kAkisRol = Qt::UserRole; // a MOS list item's rundown (owned by the item)

// The pointer is stored in the item as a plain integer, so deleting an item does not free its
// rundown: whoever takes a row out of the MOS list must delete the TAkis as well. A null item
// gives null.
TAkis *ItemAkis(const QListWidgetItem *Item)
{
    return Item ? reinterpret_cast<TAkis *>(Item->data(kAkisRol).value<quintptr>()) : nullptr;
}

// QLatin1String reads both arguments byte by byte, so the key and the default text have to be
// Latin-1; a UTF-8 literal with other letters would come out garbled.
QString Dil(const char *Anahtar, const char *Varsayilan)
{
    return TProYardimci::Dil(QLatin1String(Anahtar), QLatin1String(Varsayilan));
}

QString AkisSilSoru()
{
    return Dil("Studio.Main_RundownDeleteAsk", "Delete selected rundown?");
}

QString Mesgul()
{
    return Dil("Studio.Main_RundownBusy", "Another iNews operation is under way.");
}

// The story list is rebuilt one second after the last of several changes, as after edits.
void RestartStoryListTimer(TAnaEkran &Ekran)
{
    if (Ekran.HaberPanel)
        Ekran.HaberPanel->HaberListeGuncelleSaat->start();
}

} // namespace

// Built again from Ayar at each call, so a MOS message is applied with the settings as they stand
// when it arrives.
newsroom::MosSettings TAnaEkran::MosAyarlari() const
{
    return studio::MosAyarlari(Ayar, Ayar.Mos_PortLower, Ayar.Mos_PortUpper);
}

// Builds the widgets, connects them, then picks the page and loads the kept rundowns, which need
// the finished list. PanelAkis, PanelOtoGuncel and EditorPanel must exist beforehand, the two
// panels with their layouts; the cast of PanelAkis's layout to QBoxLayout is not checked.
void TAnaEkran::AkisKur()
{
    RundownBaslik = new QLabel(Dil("Studio.Main_Rundown", "Rundown List"), PanelAkis);
    RundownBaslik->setObjectName(QStringLiteral("RundownBaslik"));
    AkisSayfalar = new QTabWidget(PanelAkis);
    AkisSayfalar->setObjectName(QStringLiteral("AkisSayfalar"));
    AkisListeMos = new QListWidget;
    AkisListeMos->setObjectName(QStringLiteral("AkisListeMos"));
    AkisListeMos->setAccessibleName(QStringLiteral("MOS rundowns"));
    // Rows can be dragged into another order. MosAkislariKaydet walks the rows from the top, so
    // the dragged order is also the order in which the rundowns are handed over for saving.
    AkisListeMos->setDragDropMode(QAbstractItemView::InternalMove);
    AkisListeMos->setDefaultDropAction(Qt::MoveAction);
    AkisListeInews = new QListWidget;
    AkisListeInews->setObjectName(QStringLiteral("AkisListeInews"));
    AkisListeInews->setAccessibleName(QStringLiteral("FTP rundowns"));
    AkisSayfaMos = AkisListeMos;
    AkisSayfaInews = AkisListeInews;
    AkisSayfalar->addTab(AkisSayfaMos, QStringLiteral("MOS"));
    AkisSayfalar->addTab(AkisSayfaInews, Dil("General_FTP", "FTP"));

    AkisListeOgeSil = new QToolButton(PanelAkis);
    AkisListeOgeSil->setObjectName(QStringLiteral("AkisListeOgeSil"));
    AkisListeOgeSil->setText(QStringLiteral("\u2212"));
    AkisListeOgeSil->setToolTip(Dil("Studio.Main_RundownRemove", "Remove rundown"));
    AkisListeOgeSil->setAccessibleName(AkisListeOgeSil->toolTip());
    AkisListeInewsGuncelle = new QToolButton(PanelAkis);
    AkisListeInewsGuncelle->setObjectName(QStringLiteral("AkisListeInewsGuncelle"));
    AkisListeInewsGuncelle->setText(QStringLiteral("\u21BB"));
    AkisListeInewsGuncelle->setCheckable(true);
    AkisListeInewsGuncelle->setToolTip(QStringLiteral("FTP auto update"));
    AkisListeInewsGuncelle->setAccessibleName(AkisListeInewsGuncelle->toolTip());
    PanelAkisBar = PanelBaslikKur(PanelAkis, "PanelAkisBar", AkisKucultBtn, "AkisKucultBtn",
                                  QStringLiteral("Collapse or expand the rundown list"));
    // Positions 0 to 2 put the title and both buttons ahead of what PanelBaslikKur has already
    // laid out, and the stretch of 1 gives the title the spare width, which pushes the buttons to
    // the far side.
    auto *butonlar = static_cast<QBoxLayout *>(PanelAkisBar->layout());
    butonlar->insertWidget(0, RundownBaslik, 1);
    butonlar->insertWidget(1, AkisListeInewsGuncelle);
    butonlar->insertWidget(2, AkisListeOgeSil);
    static_cast<QBoxLayout *>(PanelAkis->layout())->addWidget(AkisSayfalar, 1);

    OtoGuncelYazi = new QLabel(Dil("Studio.Main_AutoUpdate", "Editor auto update is active!"),
                               PanelOtoGuncel);
    OtoGuncelYazi->setObjectName(QStringLiteral("OtoGuncelYazi"));
    OtoGuncelYazi->setToolTip(
        Dil("Studio.Main_AutoUpdateHint", "All changes you made undone when updated the source."));
    PanelOtoGuncel->layout()->addWidget(OtoGuncelYazi);
    PanelOtoGuncel->setAutoFillBackground(true);
    PanelOtoGuncel->setStyleSheet(QStringLiteral("#PanelOtoGuncel { background: bisque; } "
                                                 "#OtoGuncelYazi { color: black; }"));

    MosGuncelleSaat = new QTimer(this);
    MosGuncelleSaat->setObjectName(QStringLiteral("MosGuncelleSaat"));
    // The timer repeats by default, so MosGuncelleSaatTimer has to stop it to get a single rebuild
    // per start.
    MosGuncelleSaat->setInterval(1000);

    // The setting is one string with semicolons between the paths. Empty parts are dropped, so
    // "A;;B;" gives the two rows A and B. AkisListeOgeSilClick joins the rows with the same
    // separator.
    AkisListeInews->addItems(Ayar.INews.RundownListe.split(u';', Qt::SkipEmptyParts));

    connect(AkisListeMos, &QListWidget::itemDoubleClicked, this,
            [this] { AkisListeMosDblClick(); });
    connect(AkisListeInews, &QListWidget::itemDoubleClicked, this,
            [this] { AkisListeInewsDblClick(); });
    connect(AkisListeOgeSil, &QToolButton::clicked, this, &TAnaEkran::AkisListeOgeSilClick);
    // Connected to clicked, which setChecked does not emit. Code that switches the toggle itself
    // therefore calls AkisListeInewsGuncelleClick afterwards, or the loader and the locked
    // controls would not follow the button.
    connect(AkisListeInewsGuncelle, &QToolButton::clicked, this,
            &TAnaEkran::AkisListeInewsGuncelleClick);
    connect(AkisSayfalar, &QTabWidget::currentChanged, this, &TAnaEkran::AkisSayfalarChange);
    connect(MosGuncelleSaat, &QTimer::timeout, this, &TAnaEkran::MosGuncelleSaatTimer);
    // Opening or creating a document ends the following of a rundown.
    connect(EditorPanel, &studio::EditorPane::DocumentCleared, this, [this](bool FromFile) {
        // Besides hiding the bar, this drops the followed MOS rundown and ends a running iNews
        // loader, so neither can overwrite the document just opened.
        ShowAutoUpdatePanel(false);
        AkisAktifTur = FromFile ? atDosya : atYok;
        HighlightRundownItem(nullptr);
    });

    // A stored page outside the tabs is brought into range: with two tabs, 5 becomes 1 and -1
    // becomes 0.
    AkisSayfalar->setCurrentIndex(qBound(0, Ayar.Main_RundownListPage, AkisSayfalar->count() - 1));
    // Called by hand because currentChanged is not emitted when the stored page is already the
    // current one, and the FTP toggle would then stay visible on the MOS page.
    AkisSayfalarChange();
    if (Ayar.Mos_AkislariTut)
        MosAkislariYukle();
}

// AkisKur has to run first, as an arriving message searches and fills AkisListeMos.
void TAnaEkran::MosKur()
{
    TProYardimci::GunlukYaz(QStringLiteral("Studio Create: MOS"));
    MosYonetim = new TMosYonetim(MosAyarlari(), newsroom::MosLog(), this);
    // Connected before the servers are activated, so that the first message already finds its
    // handler.
    connect(MosYonetim, &TMosYonetim::OnMosMesaj, this, &TAnaEkran::MosYonetim_OnMosMesaj);
    MosYonetim->SetSunucuAktif(true);
}

// Takes the rundown area down in the reverse order of use, starting with the timer, whose refresh
// would read a rundown that MosAkislariSil frees at the end. The MOS list is empty afterwards, so
// MosAkislariKaydet has to be called before this.
void TAnaEkran::AkisBitir()
{
    MosGuncelleSaat->stop();
    // The servers go first: no message may arrive for a rundown being freed.
    delete MosYonetim;
    MosYonetim = nullptr;
    // Every loader still running (also one asked to end) is ended before its manager goes.
    for (const QPointer<TInewsYukleyici> &yukleyici : std::as_const(FYukleyiciler))
        delete yukleyici.data();
    FYukleyiciler.clear();
    INewsYukleyici = nullptr;
    delete INewsYonetim;
    INewsYonetim = nullptr;
    MosAkislariSil();
}

// Returns the row of the first rundown whose AkisKod equals RoID exactly, case included, or -1.
// The row holds only until the list changes, by dragging, adding or removing.
int TAnaEkran::FindMosRundown(const QString &RoID) const
{
    for (int i = 0; i < AkisListeMos->count(); ++i) {
        if (ItemAkis(AkisListeMos->item(i))->AkisKod == RoID)
            return i;
    }
    return -1;
}

// Finds the rundown by its ID, then creates, removes or updates it. Message types other than
// roCreate are ignored when the ID is not listed. The editor is touched only when the rundown
// concerned is the one in FAkisAktifKaynak.
void TAnaEkran::MosYonetim_OnMosMesaj(const TMosXml &Mesaj)
{
    const TMosXml MosXml = Mesaj;
    const int sira = FindMosRundown(MosXml.VeriRoID);
    if (MosXml.VeriTur == QLatin1String("roCreate")) {
        TAkis *akis = nullptr;
        if (sira >= 0) {
            akis = ItemAkis(AkisListeMos->item(sira));
            // The existing object is refilled in place, not replaced, so the pointers held by the
            // list item and FAkisAktifKaynak remain valid.
            studio::FillRundownFromMessage(*akis, MosXml);
            AkisListeMos->item(sira)->setText(studio::RundownTitle(akis->AkisBaslik));
        } else {
            // release() hands the new rundown over to the list row; from then on it is freed where
            // the row is removed.
            akis = RundownFromMessage(MosXml).release();
            MosListeEkle(akis);
        }
        SetStatusText(QStringLiteral("MOS: ") + studio::RundownTitle(akis->AkisBaslik));
        return;
    }
    if (sira < 0)
        return;
    TAkis *akis = ItemAkis(AkisListeMos->item(sira));
    if (MosXml.VeriTur == QLatin1String("roDelete")) {
        // The followed rundown has to be let go before it is deleted below: the timer would
        // otherwise rebuild the editor from freed memory, and FAkisAktifKaynak would keep pointing
        // at it.
        if (akis == FAkisAktifKaynak) {
            MosGuncelleSaat->stop();
            EditorMetinYaz(QString());
            HaberListeGuncelle(-1);
            SetActiveRundown(nullptr);
            AutoUpdateBarEnded();
        }
        // takeItem detaches the row and leaves the item to the caller, and the item does not free
        // its rundown, hence two deletes.
        delete AkisListeMos->takeItem(sira);
        delete akis;
        return;
    }
    // The message changes the rundown whether or not the editor follows it. One that is not
    // followed shows its new content when it is next double-clicked.
    const studio::MosApplied sonuc = studio::ApplyMosMessage(*akis, MosXml, MosAyarlari());
    if (!sonuc.status.isEmpty())
        SetStatusText(sonuc.status);
    if (akis != FAkisAktifKaynak)
        return;
    // Stopping and starting begins the second anew, so a burst of messages costs one rebuild: with
    // messages at 0, 0.4 and 0.9 s the editor is rebuilt once, at about 1.9 s.
    if (sonuc.refresh == studio::MosRefresh::Later) {
        MosGuncelleSaat->stop();
        MosGuncelleSaat->start();
    } else if (sonuc.refresh == studio::MosRefresh::Now) {
        MosGuncelleSaatTimer();
    }
}

// Takes over the rundown. It does not look for an equal ID, so the caller checks that first, as
// the roCreate branch does with FindMosRundown; otherwise later messages would reach only the
// first of the two rows.
void TAnaEkran::MosListeEkle(TAkis *Akis)
{
    auto *oge = new QListWidgetItem(studio::RundownTitle(Akis->AkisBaslik));
    oge->setData(kAkisRol, QVariant::fromValue(reinterpret_cast<quintptr>(Akis)));
    AkisListeMos->addItem(oge);
}

// Serves both the first opening of a rundown and its later rebuilds. The top row is read at the
// start, because once SetActiveRundown has run the comparison with FAkisAktifKaynak could no
// longer tell a rebuild from a new rundown. With null the editor's text is left as it is.
void TAnaEkran::ShowRundownInEditor(TAkis *Akis)
{
    // The story list keeps its top row while the same rundown is rebuilt.
    const int ust
        = Akis && Akis == FAkisAktifKaynak && HaberPanel ? HaberPanel->HaberListe->topRow() : -1;
    EditorAkis->HaberleriSil();
    if (Akis) {
        const QString metin = studio::RundownScript(*Akis, Ayar.Mos_BasliktaSayfaGoster);
        // Read before the text is replaced and set again afterwards, so a rebuild keeps the place
        // being read.
        const int kaydirma = Editor->scrollTop();
        EditorMetinYaz(QStringLiteral("<body>") + metin + QStringLiteral("</body>"));
        Editor->setScrollTop(kaydirma);
    }
    // Comes after the text is written, so whoever listens to AkisAktifKaynakDegisti already finds
    // the new text in the editor.
    SetActiveRundown(Akis);
    AkisAktifTur = atMos;
    HaberListeGuncelle(ust);
}

// Runs on the timer and is also called directly for a change that cannot wait. Stopping the timer
// first then cancels a delayed rebuild still pending, which would only repeat this one.
void TAnaEkran::MosGuncelleSaatTimer()
{
    MosGuncelleSaat->stop();
    ShowRundownInEditor(FAkisAktifKaynak);
}

// Keeps a borrowed pointer; the rundown still belongs to its list row. The signal is emitted even
// when the pointer is unchanged, so listeners also hear of a rebuild of the same rundown.
void TAnaEkran::SetActiveRundown(TAkis *Akis)
{
    FAkisAktifKaynak = Akis;
    Q_EMIT AkisAktifKaynakDegisti();
}

void TAnaEkran::AutoUpdateBarEnded()
{
    // The bar stays only while something still updates the editor.
    if (!INewsYukleyici)
        PanelOtoGuncel->setVisible(false);
}

// Hiding does more than its name says: it ends the following of a MOS rundown and, if the FTP
// toggle is on, switches it off and ends the loader. Showing changes nothing but the bar, so it
// may follow SetActiveRundown without undoing it.
void TAnaEkran::ShowAutoUpdatePanel(bool Visible)
{
    PanelOtoGuncel->setVisible(Visible);
    if (Visible)
        return;
    SetActiveRundown(nullptr);
    if (AkisListeInewsGuncelle->isChecked()) {
        AkisListeInewsGuncelle->setChecked(false);
        AkisListeInewsGuncelleClick();
    }
}

// Clears both lists before colouring, so at most one row in the two lists is highlighted. Null
// just clears. An empty QVariant removes the item's own colour and the list's normal one shows
// again.
void TAnaEkran::HighlightRundownItem(QListWidgetItem *Item)
{
    for (QListWidget *liste : {AkisListeMos, AkisListeInews}) {
        for (int i = 0; i < liste->count(); ++i)
            liste->item(i)->setData(Qt::ForegroundRole, QVariant());
    }
    if (Item)
        Item->setForeground(QColor(0xFF7FFFD4u));
}

// AkisSayfalar is disabled while the iNews loader runs, so a double click cannot open a MOS
// rundown that the loader would then overwrite.
void TAnaEkran::AkisListeMosDblClick()
{
    QListWidgetItem *oge = AkisListeMos->currentItem();
    if (!oge)
        return;
    ShowRundownInEditor(ItemAkis(oge));
    ShowAutoUpdatePanel(true);
    HighlightRundownItem(oge);
    if (Ayar.Mos_OtoGuncelOtoSec)
        SetLiveUpdate(true);
}

void TAnaEkran::AkisListeInewsDblClick()
{
    QListWidgetItem *oge = AkisListeInews->currentItem();
    if (!oge)
        return;
    // The loader has the connection while it runs; a load now would wait for or undo it.
    if (INewsYukleyici) {
        SetStatusText(Mesgul());
        QMessageBox::information(this, windowTitle(), Mesgul());
        return;
    }
    // There is no return between here and restoreOverrideCursor. Override cursors are stacked and
    // the list is disabled, so a path that left early would keep the wait cursor and a dead list.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AkisListeInews->setEnabled(false);
    AkisListeInewsGuncelle->setEnabled(true);
    // Copied before the load, as oge may not exist afterwards; the row to highlight is found again
    // by this text.
    const QString yol = oge->text();
    const tessaris::Result<bool> sonuc = INewsRundownYukle(yol);
    if (sonuc && *sonuc) {
        AkisAktifTur = atInews;
        // The editor now shows the iNews rundown: a MOS rundown followed until now would
        // replace it at its next change.
        if (FAkisAktifKaynak) {
            MosGuncelleSaat->stop();
            SetActiveRundown(nullptr);
            AutoUpdateBarEnded();
        }
        // The item may have gone while the load processed events.
        for (int i = 0; i < AkisListeInews->count(); ++i) {
            if (AkisListeInews->item(i)->text() == yol) {
                HighlightRundownItem(AkisListeInews->item(i));
                break;
            }
        }
    }
    RestartStoryListTimer(*this);
    AkisListeInews->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!sonuc) {
        SetStatusText(sonuc.error());
        QMessageBox::warning(this, windowTitle(), sonuc.error());
    }
}

// The manager is created at the first use and kept, so the connection and the folder it holds can
// be used again by the next load and by the loader. Its last message is stored in FINewsMesaj for
// INewsRundownYukle.
void TAnaEkran::INewsHazirla()
{
    if (INewsYonetim)
        return;
    INewsYonetim = new TInewsFtpYonetim(this);
    connect(INewsYonetim, &TInewsFtpYonetim::OnDurum, this, &TAnaEkran::INews_OnDurum);
    connect(INewsYonetim, &TInewsFtpYonetim::OnMesaj, this, [this](const QString &Mesaj) {
        FINewsMesaj = Mesaj;
        SetStatusText(Mesaj);
    });
}

// Gives an error when something failed with a reason, which the caller shows; false when the
// folder was not loaded and no reason came; and true when the editor holds the rundown. In the
// first two cases the editor's text is untouched and AkisAktifBaslik is cleared, except after a
// failed connection, which returns earlier.
tessaris::Result<bool> TAnaEkran::INewsRundownYukle(const QString &Rundown)
{
    INewsHazirla();
    newsroom::InewsSettings ayarlar;
    ayarlar.serverAddress = Ayar.INews.Adres;
    ayarlar.logging = Ayar.INews_Logging;
    ayarlar.hideClosedCaptions = Ayar.INews_CCGizle;
    ayarlar.hideMarkedParagraphs = Ayar.Mos_ParGizle;
    ayarlar.hiddenParagraphMarker = Ayar.Mos_ParGizleMetin;
    ayarlar.pageInHeading = Ayar.Mos_BasliktaSayfaGoster;
    // Set before each load, also on an open connection, so changed display options count from the
    // next load. The address and login below are passed on just when no connection is active.
    INewsYonetim->SetAyarlar(ayarlar);
    // Emptied so that a text found here after the load belongs to this attempt and not to an
    // earlier one.
    FINewsMesaj.clear();
    if (!INewsYonetim->Aktif()) {
        INewsYonetim->BaglantiHazirla(Ayar.INews.Adres, Ayar.INews.Port, Ayar.INews.Kullanici,
                                      Ayar.INews.Parola, Ayar.INews.FtpSecure,
                                      Ayar.INews.FtpPassive, Ayar.INews.FtpBinary, false);
        if (const auto baglanti = INewsYonetim->SetAktif(true); !baglanti)
            return tessaris::failure(baglanti.error());
    }
    tessaris::Result<bool> sonuc = false;
    // Decided before AkisYukle can change the manager's folder. The folder already held is
    // refreshed, another one is loaded in full, and the answer is needed again below for emptying
    // the story list.
    const bool yeni = INewsYonetim->AktifDizin() != Rundown;
    if (yeni) {
        sonuc = INewsYonetim->AkisYukle(Rundown);
        // A folder that could not be entered has told why through OnMesaj.
        if (sonuc && !*sonuc && !FINewsMesaj.isEmpty())
            sonuc = tessaris::failure(FINewsMesaj);
    } else {
        // A refresh that finds nothing changed still shows the rundown as held.
        sonuc = INewsYonetim->AkisGuncelle();
        if (sonuc)
            sonuc = true;
    }
    if (!sonuc || !*sonuc) {
        AkisAktifBaslik.clear();
        return sonuc;
    }
    // A new folder empties the list at once; the list is rebuilt with the story-list timer.
    if (yeni && HaberPanel)
        HaberPanel->HaberListeBosalt();
    EditorAkis->Tur = atInews;
    AkisAktifBaslik = Rundown;
    EditorMetinYaz(QStringLiteral("<body>") + INewsYonetim->AkisMetinGetir()
                   + QStringLiteral("</body>"));
    return true;
}

void TAnaEkran::INews_OnDurum(const QString &Durum)
{
    SetStatusText(Durum);
}

// Called by a click and by code that has just changed the toggle; it acts on the checked state.
// When the editor does not hold an iNews rundown the button springs back and the off branch runs,
// which then leaves the bar alone because it may stand for a followed MOS rundown.
void TAnaEkran::AkisListeInewsGuncelleClick()
{
    if (AkisAktifTur != atInews)
        AkisListeInewsGuncelle->setChecked(false);
    if (AkisListeInewsGuncelle->isChecked()) {
        // Both lists and the remove button stay locked while the loader runs, so the rundown it
        // refreshes cannot be exchanged or removed by hand.
        AkisSayfalar->setEnabled(false);
        AkisListeOgeSil->setEnabled(false);
        AkisListeInewsGuncelle->setStyleSheet(QStringLiteral("color: #7FFFD4;"));
        PanelOtoGuncel->setVisible(true);
        INewsYukleyiciBaslat();
    } else {
        INewsYukleyiciBitir();
        if (AkisAktifTur == atInews)
            PanelOtoGuncel->setVisible(false);
        AkisListeInewsGuncelle->setStyleSheet(QString());
        AkisSayfalar->setEnabled(true);
        AkisListeOgeSil->setEnabled(true);
    }
}

// Does nothing if a loader is already running or if no manager exists yet, which is so until the
// first rundown has been loaded.
void TAnaEkran::INewsYukleyiciBaslat()
{
    if (INewsYukleyici || !INewsYonetim)
        return;
    auto *yukleyici = new TInewsYukleyici(INewsYonetim);
    INewsYukleyici = yukleyici;
    // Kept as a QPointer, which turns null when the loader is destroyed, so AkisBitir can go
    // through the list without deleting one twice.
    FYukleyiciler.append(yukleyici);
    // A forgotten loader may still finish a refresh; only the running one reaches the editor.
    connect(yukleyici, &TInewsYukleyici::OnGuncellendi, this, [this, yukleyici] {
        if (INewsYukleyici == yukleyici)
            INewsYukleyici_OnGuncellendi();
    });
    connect(yukleyici, &TInewsYukleyici::OnHata, this, [this, yukleyici](const QString &Mesaj) {
        if (INewsYukleyici != yukleyici)
            return;
        // The loader has ended: the toggle and the bar say so.
        INewsYukleyici = nullptr;
        TProYardimci::GunlukYaz(QStringLiteral("iNews auto update stopped: ") + Mesaj);
        // INewsYukleyici is already null, so the handler's INewsYukleyiciBitir returns at once and
        // the ended loader is not asked to end again.
        AkisListeInewsGuncelle->setChecked(false);
        AkisListeInewsGuncelleClick();
        SetStatusText(Dil("Studio.Main_RundownAutoUpdateStopped", "FTP auto update stopped:") + u' '
                      + Mesaj);
    });
    // Started last: the pointer is set and both signals are connected, so even an immediate
    // refresh or error passes the comparison with INewsYukleyici.
    yukleyici->Start();
}

// Does not delete the loader, which may be in the middle of a refresh. It stays in FYukleyiciler
// for AkisBitir, and clearing the pointer makes its late signals ignored.
void TAnaEkran::INewsYukleyiciBitir()
{
    if (!INewsYukleyici)
        return;
    INewsYukleyici->Terminate();
    INewsYukleyici = nullptr;
}

void TAnaEkran::INewsYukleyici_OnGuncellendi()
{
    if (!INewsYonetim)
        return;
    // The whole text is replaced with what the manager now holds, so changes typed since the last
    // refresh are lost, as the bar's tooltip warns.
    EditorMetinYaz(QStringLiteral("<body>") + INewsYonetim->AkisMetinGetir()
                   + QStringLiteral("</body>"));
    // As after an edit: the tool bar follows the text, the list is rebuilt a second later.
    EditorPanel->SyncToolbarWithTextStyle();
    RestartStoryListTimer(*this);
}

// Removes the current row of the visible page after asking. Removing a followed MOS rundown here
// leaves its text in the editor, whereas a roDelete message empties the editor.
void TAnaEkran::AkisListeOgeSilClick()
{
    const bool mos = AkisSayfalar->currentWidget() == AkisSayfaMos;
    QListWidget *liste = mos ? AkisListeMos : AkisListeInews;
    QListWidgetItem *oge = liste->currentItem();
    if (!oge)
        return;
    // MOS messages are applied while the question is open: the item is found again afterwards.
    const QPersistentModelIndex yer(liste->indexFromItem(oge));
    const auto cevap = QMessageBox::question(this, windowTitle(), AkisSilSoru(),
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (cevap != QMessageBox::Yes || !yer.isValid())
        return;
    // The persistent index has moved with its row: if row 0 was removed during the question, an
    // item from row 3 is now found at row 2. Had the item itself gone, the index would be invalid
    // and the method would have returned above.
    oge = liste->item(yer.row());
    if (mos) {
        TAkis *akis = ItemAkis(oge);
        if (akis == FAkisAktifKaynak) {
            MosGuncelleSaat->stop();
            SetActiveRundown(nullptr);
            AutoUpdateBarEnded();
        }
        delete liste->takeItem(yer.row());
        delete akis;
        return;
    }
    delete liste->takeItem(yer.row());
    // The setting is written anew from the remaining rows: removing B from "A;B;C" leaves "A;C".
    QStringList yollar;
    for (int i = 0; i < liste->count(); ++i)
        yollar << liste->item(i)->text();
    Ayar.INews.RundownListe = yollar.join(u';');
}

void TAnaEkran::AkisSayfalarChange()
{
    AkisListeInewsGuncelle->setVisible(AkisSayfalar->currentWidget() == AkisSayfaInews);
}

// Passes the rundowns in row order as borrowed pointers, so the list still owns them. A failure is
// returned for the caller to deal with.
tessaris::Result<> TAnaEkran::MosAkislariKaydet()
{
    QList<const TAkis *> akislar;
    for (int i = 0; i < AkisListeMos->count(); ++i)
        akislar << ItemAkis(AkisListeMos->item(i));
    return studio::SaveKeptRundowns(MosDurumKlasor(), akislar);
}

// An unreadable rundown costs a log line, and those that were read are still listed. Rows are
// added without looking for equal IDs, which suits the empty list that AkisKur calls this with.
void TAnaEkran::MosAkislariYukle()
{
    studio::KeptRundowns okunan = studio::LoadKeptRundowns(MosDurumKlasor());
    for (const QString &hata : std::as_const(okunan.errors))
        TProYardimci::GunlukYaz(QStringLiteral("Kept MOS rundown not read: ") + hata);
    for (std::unique_ptr<TAkis> &akis : okunan.akislar)
        MosListeEkle(akis.release());
}

// Lets go of the followed rundown first, so listeners drop it while it still exists. Going from
// the last row to the first means a removal does not shift the rows still to come.
void TAnaEkran::MosAkislariSil()
{
    if (FAkisAktifKaynak)
        SetActiveRundown(nullptr);
    for (int i = AkisListeMos->count() - 1; i >= 0; --i) {
        delete ItemAkis(AkisListeMos->item(i));
        delete AkisListeMos->takeItem(i);
    }
}

// Saving and loading both take the folder from here, so they cannot drift apart.
QString TAnaEkran::MosDurumKlasor() const
{
    return QDir(Ayar.DizinCalisma).filePath(QStringLiteral("Editor/MosState"));
}
