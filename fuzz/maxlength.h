#pragma once

#include <cstring>
#include <vector>

// Adds Option (such as "-max_len=1048576") to libFuzzer's arguments unless the command line
// already sets -max_len, so that a target whose inputs run to megabytes tries such inputs in any
// run, by hand or scripted. Call it from LLVMFuzzerInitialize with its arguments.
inline void defaultMaxLength(int *argc, char ***argv, char *option)
{
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return;
    }
    static std::vector<char *> arguments(*argv, *argv + *argc);
    arguments.push_back(option);
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
}
