/*
 * Hands the process arguments to QuillonEngineMain and returns its result.
 */
#include "enginemain.h"

int main(int argc, char **argv)
{
    return QuillonEngineMain(argc, argv);
}
