// The story list area of the main window: the list beside the editor (studio::StoryPanel) over
// EditorAkis, rebuilt when a document is opened, one second after the last edit, from the
// editor toolbar's "Update story list", and by the other areas; it follows the engine's active
// story from the status frames.

#include "TAnaEkran.h"

#include <common/TProYardimci_Dil.h>
#include <newsroom/TAkis.h>
#include <studio/editor/editorpane.h>
#include <studio/link/TIstemciYonetim.h>
#include <studio/panel/enginepanel.h>
#include <studio/stories/storylist.h>
#include <studio/stories/storypanel.h>

#include <QLayout>
#include <QToolButton>

void TAnaEkran::HaberListeKur()
{
    HaberPanel = new studio::StoryPanel(Editor, PanelStory);
    PanelStory->layout()->addWidget(HaberPanel);
    HaberPanel->SetAkis(EditorAkis);
    HaberPanel->SetEngine([this] { return IstemciYonetim && IstemciYonetim->Bagli(); },
                          [this] { return EngineDurum.PrompterAktifHaber; });
    HaberPanel->StoryAraGosterClick();

    MenuDigerHaberListe = new QToolButton(EditorPanel->PanelOrtaAlt);
    MenuDigerHaberListe->setObjectName(QStringLiteral("MenuDigerHaberListe"));
    const QString ipucu = TProYardimci::Dil(QStringLiteral("Studio.Main_MenuStoryList"),
                                            QStringLiteral("Update story list"));
    MenuDigerHaberListe->setText(QStringLiteral("\u21BB"));
    MenuDigerHaberListe->setToolTip(ipucu);
    MenuDigerHaberListe->setAccessibleName(ipucu);
    MenuDigerHaberListe->setAutoRaise(true);
    EditorPanel->AddLowerTool(MenuDigerHaberListe);
    connect(MenuDigerHaberListe, &QToolButton::clicked, this, &TAnaEkran::MenuDigerHaberListeClick);

    connect(EditorPanel, &studio::EditorPane::DocumentOpened, this,
            [this] { HaberListeGuncelle(-1); });
    connect(HaberPanel, &studio::StoryPanel::HaberDuzenlendi, EditorPanel,
            &studio::EditorPane::SyncToolbarWithTextStyle);
    // With the live update on, every rebuild pushes the script to the engine.
    connect(HaberPanel, &studio::StoryPanel::HaberListeYenilendi, this,
            [this] { FPanel->HaberListeGuncellendi(); });
    // The band follows the engine: a status frame naming another story brings it into view;
    // connecting and losing the engine repaint the list.
    connect(this, &TAnaEkran::EngineDurumGuncellendi, HaberPanel,
            [this, oncekiHaber = QString()]() mutable {
                if (EngineDurum.PrompterAktifHaber != oncekiHaber) {
                    oncekiHaber = EngineDurum.PrompterAktifHaber;
                    HaberListeTakipClick();
                }
            });
    // While the editor follows a rundown, the list is rebuilt from the newsroom at every change
    // and a highlighted row would soon mark another story: the grid then paints the stories alone.
    connect(this, &TAnaEkran::AkisAktifKaynakDegisti, HaberPanel,
            [this] { HaberPanel->HaberListe->setDefaultDrawing(!AkisAktifKaynak()); });
    const auto boya = [this] { HaberPanel->HaberListe->viewport()->update(); };
    connect(IstemciYonetim, &TIstemciYonetim::OnBaglandi, HaberPanel, boya);
    connect(IstemciYonetim, &TIstemciYonetim::OnBaglantiKesildi, HaberPanel, boya);

    // The start-up script (the greeting, the last script) is not an edit: the ids the first
    // rebuild gives its headings leave it unmodified.
    const bool degisti = EditorDegisti();
    HaberListeGuncelle(-1);
    EditorDegistiYaz(degisti);
}

void TAnaEkran::HaberListeGuncelle(int Ustteki)
{
    if (HaberPanel)
        HaberPanel->HaberListeGuncelle(Ustteki);
}

int TAnaEkran::HaberListeKodBul(const QString &Kod) const
{
    return HaberPanel ? HaberPanel->HaberListeKodBul(Kod) : -1;
}

void TAnaEkran::HaberListeGorunenBasliklariSec()
{
    if (HaberPanel)
        HaberPanel->HaberListeGorunenBasliklariSec();
}

void TAnaEkran::HaberListeTakipClick()
{
    if (HaberPanel)
        HaberPanel->HaberListeTakipClick();
}

void TAnaEkran::MenuDigerHaberListeClick()
{
    HaberListeGuncelle(-1);
}
