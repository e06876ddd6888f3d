#pragma once

// The command handlers: one per command group, reached through one table. Each takes the
// sub-command and the rest (for ICERIK already decoded from Base64 and UTF-8) and acts on the
// engine through CommandTarget; a sub-command a handler does not know does nothing. An error
// (a number that must be an integer and is not, an action that fails) ends the asking client's
// connection. Main thread.

#include <tessaris/result.h>

#include <QByteArray>
#include <QString>

struct TAyarEngine;

namespace engine {

class CommandClient;
class CommandServer;
class CommandTarget;

// What a handler may use: the server for replies, the engine, the settings record and the
// asking client (for replies only).
struct CommandContext
{
    CommandServer &server;
    CommandTarget &target;
    TAyarEngine &Ayar;
    CommandClient *client;
};

using CommandHandler = tessaris::Result<> (*)(const CommandContext &Context,
                                              const QString &AltKomut, const QString &Veri);

// The handler of a group (compared exactly, case-sensitive); nullptr for any other group.
CommandHandler commandHandler(const QString &Komut);

tessaris::Result<> SunucuKomutIsle_Icerik(const CommandContext &Context, const QString &AltKomut,
                                          const QString &Veri);
tessaris::Result<> SunucuKomutIsle_Gorunum(const CommandContext &Context, const QString &AltKomut,
                                           const QString &Veri);
tessaris::Result<> SunucuKomutIsle_Prompt(const CommandContext &Context, const QString &AltKomut,
                                          const QString &Veri);
tessaris::Result<> SunucuKomutIsle_Git(const CommandContext &Context, const QString &AltKomut,
                                       const QString &Veri);
tessaris::Result<> SunucuKomutIsle_Durum(const CommandContext &Context, const QString &AltKomut,
                                         const QString &Veri);
tessaris::Result<> SunucuKomutIsle_Yayin(const CommandContext &Context, const QString &AltKomut,
                                         const QString &Veri);
tessaris::Result<> SunucuKomutIsle_Spot(const CommandContext &Context, const QString &AltKomut,
                                        const QString &Veri);
tessaris::Result<> SunucuKomutIsle_Tus(const CommandContext &Context, const QString &AltKomut,
                                       const QString &Veri);
tessaris::Result<> SunucuKomutIsle_Program(const CommandContext &Context, const QString &AltKomut,
                                           const QString &Veri);

// Base64 of the bytes with a CR LF after every 76 characters (none after the last line).
QByteArray base64Lines(const QByteArray &bytes);

// The picture quality of YAYIN GORUNTU from its rest: 0..100, where 0 (or no number) means 100
// and 1..9 mean 10.
int pictureQuality(const QString &Veri);

// The countdown start of SPOT SAYAC in seconds: "s", "m:ss" or "h:mm:ss", each later part read
// from its first two characters; 0 when nothing usable is there.
qint32 countdownSeconds(const QString &Veri);

} // namespace engine
