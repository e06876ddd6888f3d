#pragma once

// The program log and the newsroom message dumps, all under the log folder TAyar::DizinLog:
//   Studio/ or Engine/ "QN yyyy-mm.log"      one line per event (GunlukYaz), UTF-8, CR LF
//   Mos/yyyy-mm/dd/ "hhnnss - IP - code title.xml"   one received MOS message (LogMos)
//   Ftp/yyyy-mm/dd/ "hhnnss - IP - code.txt"         one loaded iNews story text (LogInews)
// The log folder and everything created below it are private to the user (folders 0700, files
// 0600).
//
// Threads: every routine may be called from any thread. The writer keeps its own copy of the log
// switch, the log folder and the program, set by GunlukAyarla on the main thread, so worker threads
// never read the live settings record. One caller at a time writes the program log, so lines from
// several threads stay whole; dump codes come from an atomic counter.
//
// A log line or dump that cannot be written never stops the caller's work: the routine returns the
// error (callers may ignore it) and reports the first of a run of failures on stderr.

#include <tessaris/result.h>

#include <QString>

struct TAyar;

namespace TProYardimci {

// Takes the log switch (LogAktif), the log folder (DizinLog) and the program (Program) from the
// record. Main thread: call it after the settings are loaded and whenever they change. Until the
// first call the program log is off and no dump can be written.
void GunlukAyarla(const TAyar &Ayar);

// Appends one line to this month's program log: local time "yyyy-mm-dd hh:nn:ss.zzz", a tab and
// the message unchanged; an empty message writes an empty line. Does nothing while the log is off.
tessaris::Result<> GunlukYaz(const QString &Mesaj);

// A failure that must not go unseen (settings or scripts that could not be written): one line on
// stderr ("QuillonStudio: " or "QuillonEngine: " and the message) and one in the program log,
// whether the log is switched on or not.
void HataYaz(const QString &Mesaj);

// The next dump code: a process-wide counter from 1, at least five digits ("00001").
QString LogKodGetir();

// Writes one MOS message (UTF-8 with byte-order mark). The file name carries the peer address and
// the message type Baslik: only the part after its last slash or backslash, cut to 64 characters,
// with control characters and the characters unsafe in file names replaced by "_". The caller
// tests its own logging switch.
tessaris::Result<> LogMos(const QString &IP, const QString &Baslik, const QString &Xml);

// Writes one iNews story text (UTF-8 with byte-order mark). The caller tests its own switch.
tessaris::Result<> LogInews(const QString &IP, const QString &Metin);

} // namespace TProYardimci
