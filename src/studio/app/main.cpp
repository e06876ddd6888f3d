/*
 * Passes the arguments to QuillonStudioMain and returns its exit code.
 */
#include "studiomain.h"

int main(int argc, char **argv)
{
    return QuillonStudioMain(argc, argv);
}
