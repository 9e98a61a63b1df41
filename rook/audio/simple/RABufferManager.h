// Maps effect files to the sound ids of a sound engine, loading each file once and reusing
// the ids of released files.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "rook/foundation/Ref.h"

class RASoundEngine;

class RABufferManager : public rook::Ref {
public:
    // The engine is not owned.
    explicit RABufferManager(RASoundEngine* engine);

    // The file's sound id; with `create`, a file not yet loaded is loaded into a free id.
    // -1 when there is none or loading failed.
    int bufferForFile(const std::string& filePath, bool create);
    // Unloads the file's sound and frees its id.
    void releaseBufferForFile(const std::string& filePath);

private:
    std::unordered_map<std::string, int> _loadedBuffers;
    std::vector<int> _freedBuffers;
    RASoundEngine* _soundEngine;
    int _nextBufferId = 0;
};
