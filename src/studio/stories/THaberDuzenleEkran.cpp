/*
 * Builds the story edit dialog in code and runs it once for a caller. The constructor makes the
 * edits, labels and buttons and wires the buttons to the dialog's result. OpenStoryEditDialog
 * fills the edits from the caller's strings, runs the dialog modally and copies the texts back
 * only when it was accepted.
 */
#include "THaberDuzenleEkran.h"

#include <common/TProYardimci_Dil.h>

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The dialog is made each time it opens, so it shows the language loaded at that moment.
QString Yazi(const char *key, const char *english)
{
    return TProYardimci::Dil(QLatin1String(key), QLatin1String(english));
}

} // namespace

THaberDuzenleEkran::THaberDuzenleEkran(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HaberDuzenleEkran"));
    setWindowTitle(Yazi("Studio.Main_StoryEdit", "Edit Story"));
    resize(502, 193);

    HaberBaslik = new QLineEdit(this);
    HaberBaslik->setObjectName(QStringLiteral("HaberBaslik"));
    HaberBaslik->setMaxLength(100);
    HaberSayfa = new QLineEdit(this);
    HaberSayfa->setObjectName(QStringLiteral("HaberSayfa"));
    HaberSayfa->setMaxLength(10);
    auto *alanlar = new QFormLayout;
    auto *baslikEtiket = new QLabel(Yazi("Studio.Main_StoryEditHeader", "Header"), this);
    auto *sayfaEtiket = new QLabel(Yazi("Studio.Main_StoryEditPage", "Page"), this);
    // The rows are added with ready-made labels, so the buddy and the accessible name are set by
    // hand.
    baslikEtiket->setBuddy(HaberBaslik);
    sayfaEtiket->setBuddy(HaberSayfa);
    HaberBaslik->setAccessibleName(baslikEtiket->text());
    HaberSayfa->setAccessibleName(sayfaEtiket->text());
    alanlar->addRow(baslikEtiket, HaberBaslik);
    alanlar->addRow(sayfaEtiket, HaberSayfa);

    Tamam = new QPushButton(Yazi("General_OK", "OK"), this);
    Tamam->setObjectName(QStringLiteral("Tamam"));
    Tamam->setDefault(true);
    Iptal = new QPushButton(Yazi("General_Cancel", "Cancel"), this);
    Iptal->setObjectName(QStringLiteral("Iptal"));
    connect(Tamam, &QPushButton::clicked, this, &QDialog::accept);
    connect(Iptal, &QPushButton::clicked, this, &QDialog::reject);
    auto *dugmeler = new QHBoxLayout;
    dugmeler->addStretch(1);
    dugmeler->addWidget(Tamam);
    dugmeler->addWidget(Iptal);

    // Installing this layout on the dialog also gives the two nested layouts, created without a
    // parent, their owner.
    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->addLayout(alanlar);
    yerlesim->addStretch(1);
    yerlesim->addLayout(dugmeler);
}

bool OpenStoryEditDialog(QWidget *Parent, QString &Baslik, QString &Sayfa)
{
    THaberDuzenleEkran ekran(Parent);
    // The length limits hold here too: a title of 120 characters enters as its first 100.
    ekran.HaberBaslik->setText(Baslik);
    ekran.HaberSayfa->setText(Sayfa);
    if (Parent) {
        const QRect alan = Parent->window()->frameGeometry();
        // Not yet shown, the dialog still measures 502 by 193: over a window centred at (960, 540)
        // its corner goes to (709, 444).
        ekran.move(alan.center() - QPoint(ekran.width() / 2, ekran.height() / 2));
    }
    if (ekran.exec() != QDialog::Accepted)
        return false;
    Baslik = ekran.HaberBaslik->text();
    Sayfa = ekran.HaberSayfa->text();
    return true;
}
