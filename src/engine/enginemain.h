#pragma once

// The engine program from start to end: the command-line options (regcontour), the
// single-instance guard (a second engine brings the first one forward and ends), the settings,
// the log, the main window and its event loop. The local channel names can be set through the
// environment for tests and side-by-side set-ups: QUILLON_ENGINE_INSTANCE (the single-instance
// name) and QUILLON_STUDIO_CHANNEL (the studio's notice channel). SIGTERM and SIGINT close the
// window as the user would, so the settings are saved and the studio hears the engine close.
int QuillonEngineMain(int argc, char **argv);
