/*
 * Hands the arguments to InstallerMain and returns its exit code.
 */
#include <jogreg/installer.h>

int main(int argc, char **argv)
{
    return InstallerMain(argc, argv);
}
