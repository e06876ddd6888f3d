#pragma once

#include "languagedictionary.h"

#include <tessaris/result.h>

#include <QString>
#include <QStringList>

// The settings record head that the studio and the engine share: language, folders, the log
// switch and the global settings file. Each program derives its flavour (TAyarStudio,
// TAyarEngine) and holds exactly one instance, registered with SetGlobal() at start.
// Written on the main thread only; a worker thread gets a copy (the record is a plain value).
// Folder fields end with "/".
struct TAyar
{
    enum class TProgram { Studio, Engine };

    TProgram Program = TProgram::Studio;

    QString AktifDil;
    // The loaded language texts (see TProYardimci_Dil.h); absent until a language file is loaded.
    // Safe to read from any thread; only the main thread replaces it.
    common::LanguageDictionary AktifDilVeri;
    QString SistemDil;
    QString DizinProgram;
    QString DizinCalisma;
    QString DizinLog;
    bool LogAktif = false;
    QString AyarDosyaGlobal;
    // What setting up the folders changed or could not change (a data folder made private), one
    // log line each, for the program to write once its log is set up.
    QStringList DizinNotlari;

    // The user's data location ($XDG_DATA_HOME when absolute, else the home folder's
    // ".local/share"; the home folder is $HOME, else the account's home in the password
    // database), with a trailing "/"; an error when there is no usable home: the data never goes
    // to the file-system root.
    static tessaris::Result<QString> DataRootFolder();
    // The shared data folder: $QUILLON_DATA_DIR when set (tests, several instances), else the
    // data root + "Quillon Studio/". Ends with "/".
    static tessaris::Result<QString> DataFolder();
    // The private log folder: the user's cache location ($XDG_CACHE_HOME when absolute, else the
    // home folder's ".cache") + "Quillon Studio/Logs/".
    static QString LogFolder();

    // Reads "QN Global Settings.ini" in the data folder: the active language, else the default
    // language for this user. Sets AyarDosyaGlobal and SistemDil. Reading never fails: a missing
    // file or key gives the default. DizinCalisma must be set, and the record registered with
    // SetGlobal: the default language looks at the languages installed in its DizinProgram.
    void AyarlariGetir_Global();
    // Writes the active language to "QN Global Settings.ini", creating the data folder first;
    // other keys of the file stay. The error names the file. The studio alone calls it.
    tessaris::Result<> AyarlariKaydet_Global();
    // Creates the data folder and its missing parents, each private to the user (0700); a folder
    // that exists is left as it is. The error names the folder that could not be made.
    tessaris::Result<> DizinCalismaYap() const;
    // Drops the language texts; nothing happens when none are loaded.
    void Free();

    // The program's one record; SetGlobal must have been called.
    static TAyar &Global();
    static void SetGlobal(TAyar *record);

protected:
    // Sets the program, data and log folders; creates the data folder when asked (the studio
    // does), private to the user, and makes an existing one that others may use private (noted in
    // DizinNotlari). An error, for the program to show before it stops, when there is no data
    // folder or its place holds something that is not a folder.
    tessaris::Result<> InitFolders(TProgram program, bool createDataFolder);
};
