#pragma once

// The rundown picker "Select Rundowns": a modal window over the settings window that connects to
// the iNews FTP server on a connection of its own, shows the folders below the initial folder as
// a tree that grows as items are opened, and hands the path of a lowest-level folder (a rundown)
// to the settings window's rundown list. Main thread; connecting and listing block the window.

#include <common/TAyarStudio.h>

#include <QDialog>
#include <QString>

#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TInewsFtpYonetim;

class TAyarAkisSec : public QDialog
{
    Q_OBJECT

public:
    // Baglanti: the connection settings as last applied; KokDizin: the initial folder as typed in
    // the settings window; Ekle: adds a rundown path to the settings window's list.
    TAyarAkisSec(const TAyarStudio::TINewsAdres &Baglanti, const QString &KokDizin,
                 std::function<void(const QString &)> Ekle, QWidget *parent = nullptr);
    ~TAyarAkisSec() override;

    // The texts of the item and its ancestors, root first, joined without a separator.
    static QString ItemPath(const QTreeWidgetItem *Item);

    QTreeWidget *Agac = nullptr;
    QTreeWidgetItem *AgacKokOge = nullptr;
    QPushButton *EkleBtn = nullptr;
    QPushButton *KapatBtn = nullptr;
    // The picker's own FTP manager, created with the window.
    TInewsFtpYonetim *inews = nullptr;

    // Lists the item's sub-folders once; false when already listed, not connected or the folder
    // cannot be entered (the item then stays unlisted).
    bool LoadChildren(QTreeWidgetItem *Item);
    void AgacKokOgeDblClick(QTreeWidgetItem *Item);
    void EkleBtnClick();
    void KapatBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    bool Connect();
    void Mesaj(const QString &Metin);

    TAyarStudio::TINewsAdres FBaglanti;
    QString FKokDizin;
    std::function<void(const QString &)> FEkle;
    bool FGosterildi = false;
};

// Creates the picker, shows it modally and frees it.
void OpenRundownPicker(const TAyarStudio::TINewsAdres &Baglanti, const QString &KokDizin,
                       const std::function<void(const QString &)> &Ekle, QWidget *parent);
