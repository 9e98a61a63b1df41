// Sprite sheets: the property list is read as a sheet of any format; every frame it adds must
// carry a mesh whose indices name its own vertices, and removing the sheet again must leave
// nothing behind.
#include "tests/fuzz/FuzzTargets.h"

#include <cstdlib>
#include <string>

#include "rook/foundation/Value.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/PolygonInfo.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/SpriteFrameCache.h"

int fuzzSpriteSheet(const uint8_t* data, size_t size)
{
    const std::string content(reinterpret_cast<const char*>(data), size);
    auto* cache = new rook::SpriteFrameCache();
    cache->init();
    cache->addSpriteFramesWithFileContent(content, nullptr);

    const rook::ValueMap sheet = rook::FileUtils::getInstance()->getValueMapFromData(content.data(),
                                                                                    static_cast<int>(content.size()));
    auto frames = sheet.find("frames");
    if (frames != sheet.end()) {
        for (const auto& named : frames->second.asValueMap()) {
            rook::SpriteFrame* frame = cache->getSpriteFrameByName(named.first);
            if (!frame)
                continue;
            const rook::TriangleData& mesh = frame->getPolygonInfo().triangles;
            if (mesh.indexCount % 3 != 0)
                abort();
            for (int i = 0; i < mesh.indexCount; ++i) {
                if (mesh.indices[i] >= mesh.vertCount)
                    abort();
            }
            for (int v = 0; v < mesh.vertCount; ++v)
                (void)mesh.verts[v].texCoords.u;
        }
    }
    cache->removeSpriteFramesFromFileContent(content);
    if (cache->getSpriteFrameCount() != 0 && frames != sheet.end() &&
        frames->second.getType() == rook::Value::Type::MAP)
        abort();
    cache->release();
    return 0;
}
