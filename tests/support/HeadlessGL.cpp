#include "tests/support/HeadlessGL.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <ostream>

#include "rook/foundation/AutoreleasePool.h"

namespace rooktest {

std::ostream& operator<<(std::ostream& os, const RGBA& c)
{
    return os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

RGBA readPixel(int x, int y)
{
    RGBA c;
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &c);
    return c;
}

std::vector<RGBA> readPixels(int x, int y, int width, int height)
{
    std::vector<RGBA> out(static_cast<size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

bool near(const RGBA& a, const RGBA& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

void HeadlessGLTest::SetUp()
{
    context = ios::GLContext::createHeadless(kWidth, kHeight);
    ASSERT_NE(context, nullptr) << "headless EGL context unavailable";
}

void HeadlessGLTest::TearDown()
{
    // What the test autoreleased deletes its GL objects while their context is still current:
    // later, another context's objects of the same names would go in their place.
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    context.reset();
}

} // namespace rooktest
