#pragma once

// The studio's helper routines for starting the local engine. Main thread.

#include <QString>

namespace TProYardimci {

// The single-instance name the local engine holds: $QUILLON_ENGINE_INSTANCE when set (tests and
// side-by-side set-ups), else the engine's fixed name.
QString EngineInstanceName();

// Starts QuillonEngine from the program folder (TAyar::DizinProgram), with that folder as its
// working folder, unless the engine already runs. The result of the start is not examined: a
// failed start shows when the connect fails.
void EngineAc();

// Whether the engine ran at the probe; when it did not and OtomatikAc is set, starts it as
// EngineAc does (that start does not change the result).
bool EngineAcikKontrol(bool OtomatikAc);

} // namespace TProYardimci
