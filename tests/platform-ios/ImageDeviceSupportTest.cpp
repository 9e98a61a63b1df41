#include <gtest/gtest.h>

#include "rook/foundation/Configuration.h"
#include "rook/platform-ios/Image.h"
#include "tests/support/DirectorFixture.h"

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
    EXPECT_EQ(configuration->supportsNPOT(), support.npot);
    EXPECT_EQ(configuration->supportsBGRA8888(), support.bgra8888);
    EXPECT_TRUE(support.npot);
}
