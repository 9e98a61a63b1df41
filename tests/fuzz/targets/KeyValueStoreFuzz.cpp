// Fuzz entry point for the key/value store's files: any bytes as a store file, opened for
// writing and for reading, with every operation run on it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "rook/scripting/lua-bindings/manual/game/KeyValueStore.h"
#include "tests/fuzz/FuzzTargets.h"

using rook::KeyValueStore;

namespace {

void keyValueFuzzOperations(KeyValueStore* store, bool write)
{
    std::string value;
    for (const char* key : {"", "a", "player", "k\0x"})
        store->fetch(key, &value);
    if (write) {
        store->store("player", std::string("level\0 3", 8));
        store->remove("a");
        store->commit();
        store->store("a", "b");
        store->rollback();
    }
    store->close();
}

} // namespace

int fuzzKeyValueStoreFile(const uint8_t* data, size_t size)
{
    char path[] = "/tmp/rook-kvfuzz-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    const bool written = write(fd, data, size) == static_cast<ssize_t>(size);
    close(fd);
    if (written) {
        for (unsigned int mode : {KeyValueStore::kOpenReadOnly, KeyValueStore::kOpenReadWrite}) {
            KeyValueStore* store = nullptr;
            if (KeyValueStore::open(path, mode, &store) == KeyValueStore::kOk)
                keyValueFuzzOperations(store, mode != KeyValueStore::kOpenReadOnly);
        }
    }
    std::remove(path);
    std::remove((std::string(path) + "-journal").c_str());
    return 0;
}
