#pragma once

// The story edit dialog: a story's title ("Header", at most 100 characters) and page ("Page", at
// most 10 characters), closed with OK or Cancel.

#include <QDialog>

class QLineEdit;
class QPushButton;

class THaberDuzenleEkran : public QDialog
{
    Q_OBJECT

public:
    explicit THaberDuzenleEkran(QWidget *parent = nullptr);

    QLineEdit *HaberBaslik = nullptr;
    QLineEdit *HaberSayfa = nullptr;
    QPushButton *Tamam = nullptr;
    QPushButton *Iptal = nullptr;
};

// Shows the dialog modally over Parent with Baslik and Sayfa; on OK both take the edited texts
// and the result is true, otherwise they stay as they were.
bool OpenStoryEditDialog(QWidget *Parent, QString &Baslik, QString &Sayfa);
