#pragma once

// The studio's about box: the product title and version, the turning product logo, the maker's
// picture (opens the product page) and the button that checks for a new release. Main thread.

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

namespace studio {
class SurumDenetleyici;
}

class THakkindaEkran : public QDialog
{
    Q_OBJECT

public:
    explicit THakkindaEkran(QWidget *parent = nullptr);
    ~THakkindaEkran() override;

    // The open about box; nullptr while none is open.
    static THakkindaEkran *HakkindaEkran();

    // Runs the interactive release check, then closes the box.
    void SonSurumDenetleClick();
    void ResimFirmaClick();

    QWidget *UstBant = nullptr;
    QLabel *ProgBaslik = nullptr;
    QLabel *ProgSurum = nullptr;
    QWidget *Logo = nullptr;
    QWidget *AltBant = nullptr;
    QPushButton *ResimFirma = nullptr;
    QPushButton *SonSurumDenetle = nullptr;
    studio::SurumDenetleyici *Denetleyici = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
};

// Shows the about box modally and frees it.
void OpenAboutBox(QWidget *Ust);

namespace TProYardimci {
// The open about box's texts in the loaded language.
void DilUygula_StudioHakkinda();
} // namespace TProYardimci
