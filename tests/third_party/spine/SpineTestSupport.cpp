#include "tests/third_party/spine/SpineTestSupport.h"

#include <gtest/gtest.h>

#include "tests/support/SpineFiles.h"
#include "third_party/spine/SkeletonJson.h"

namespace spinetest {

void RecordingLoader::load(spine::AtlasPage& page, const std::string& path)
{
    loaded.push_back(path);
    page.rendererObject = &loaded; // any non-null marker
    if (page.width <= 0 || page.height <= 0) {
        page.width = imageWidth;
        page.height = imageHeight;
    }
}

void RecordingLoader::unload(void* rendererObject)
{
    EXPECT_EQ(rendererObject, &loaded);
    ++unloaded;
}

const spine::RegionAttachment* asRegion(const spine::Attachment* attachment)
{
    return attachment && attachment->getType() == spine::AttachmentType::Region ? static_cast<const spine::RegionAttachment*>(attachment)
                                                                               : nullptr;
}

Hero readHero()
{
    Hero hero;
    hero.loader = std::make_shared<RecordingLoader>();
    std::string error;
    hero.atlas = spine::Atlas::parse(rooktest::spineHeroAtlas("hero.png"), "art/", hero.loader, &error);
    EXPECT_TRUE(hero.atlas) << error;
    spine::SkeletonJson json(hero.atlas);
    hero.data = json.readSkeletonData(rooktest::spineHeroJson());
    EXPECT_TRUE(hero.data) << json.getError();
    return hero;
}

} // namespace spinetest
