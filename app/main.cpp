// Process entry of the client.
#include <cstdio>
#include <cstring>

#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--version") == 0) {
            printf("%s\n", ROOK_VERSION_STRING);
            return 0;
        }
    }
    rook::log("%s", ROOK_VERSION_STRING);
    return 0;
}
