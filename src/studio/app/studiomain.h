#pragma once

// The studio program from its first instruction to its exit: single instance with the hand-over
// of the first argument to a running studio, the settings record, the main window and the
// message loop. The environment may name the studio's channel (QUILLON_STUDIO_CHANNEL) and the
// engine's single-instance name (QUILLON_ENGINE_INSTANCE) for tests and side-by-side set-ups.
// SIGTERM and SIGINT close the window as the user would.

#include <QString>

class TAnaEkran;
namespace tessaris {
class StudioChannel;
}

int QuillonStudioMain(int argc, char **argv);

// The studio channel's name: $QUILLON_STUDIO_CHANNEL when set, else the user's default.
QString StudioKanalAdi();

// Hands the channel's engine notices and handed-over files to the window: a file goes through
// the window's external open, an empty hand-over only brings the window forward.
void StudioKanalBagla(tessaris::StudioChannel &Kanal, TAnaEkran &Pencere);
