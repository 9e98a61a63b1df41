// What the runtime's tests share: a texture loader that records pages instead of making
// textures, the hero skeleton read through it, and skeleton data written out as text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "third_party/spine/Atlas.h"
#include "third_party/spine/SkeletonData.h"

namespace spinetest {

class RecordingLoader : public spine::TextureLoader {
public:
    void load(spine::AtlasPage& page, const std::string& path) override;
    void unload(void* rendererObject) override;

    // Size given to pages whose text has none.
    int imageWidth = 128, imageHeight = 64;
    std::vector<std::string> loaded;
    int unloaded = 0;
};

// The attachment as a region attachment; null for none or another kind.
const spine::RegionAttachment* asRegion(const spine::Attachment* attachment);

// The hero's atlas and data, with the loader they use.
struct Hero {
    std::shared_ptr<RecordingLoader> loader;
    std::shared_ptr<spine::Atlas> atlas;
    std::shared_ptr<spine::SkeletonData> data;
};
Hero readHero();

// Every record of the data as lines of text, to compare data read from the two forms. Without
// `nonessential`, what only the editor uses is left out (colours of bones and of attachments
// that are not drawn, mesh edges and sizes, fps and folders).
std::string describe(const spine::SkeletonData& data, bool nonessential = true);

} // namespace spinetest
