/*
 * Passes the address to the tessaris library and returns its answer unchanged.
 */
#include "TProYardimci_Adres.h"

#include <tessaris/shell.h>

namespace TProYardimci {

bool AdreseGit(const QString &Adres)
{
    return tessaris::openWebAddress(Adres);
}

} // namespace TProYardimci
