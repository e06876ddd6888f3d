#pragma once

#include <QString>

namespace TProYardimci {

// Opens a web address in the default browser. Addresses come from outside (the release feed),
// so only http and https are opened; anything else is refused and false returned.
bool AdreseGit(const QString &Adres);

} // namespace TProYardimci
