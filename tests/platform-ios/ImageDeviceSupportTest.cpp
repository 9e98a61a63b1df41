#include <gtest/gtest.h>

#include "rook/foundation/Configuration.h"
#include "rook/platform-ios/Image.h"
#include "tests/platform-ios/ImageRef.h"
#include "tests/support/Bytes.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/TextureFiles.h"

using namespace rook;

class ImageDeviceSupport : public rooktest::DirectorFixture {};

// Once the director has its GL view, images know which compressed formats the GPU samples.
TEST_F(ImageDeviceSupport, TakenFromTheConfigurationWhenTheGLViewArrives)
{
    Configuration* configuration = Configuration::getInstance();
    Image::DeviceTextureSupport support = Image::getDeviceTextureSupport();
    EXPECT_EQ(configuration->supportsPVRTC(), support.pvrtc);
    EXPECT_EQ(configuration->supportsETC1(), support.etc1);
    EXPECT_EQ(configuration->supportsS3TC(), support.s3tc);
    EXPECT_EQ(configuration->supportsATITC(), support.atitc);
    EXPECT_EQ(configuration->supportsBGRA8888(), support.bgra8888);
}

// A PVR (version 2) image whose sides are not powers of two loads only where the GPU takes such
// textures, as the configuration says: this one does, the process without a GPU does not.
TEST_F(ImageDeviceSupport, NonPowerOfTwoPvrImagesFollowTheConfiguration)
{
    ASSERT_TRUE(Configuration::getInstance()->supportsNPOT());
    rooktest::ImageRef img;
    EXPECT_TRUE(img.decode(rooktest::makePvr2(6, 4, 0x12, 96, rooktest::Bytes(96))));
}
