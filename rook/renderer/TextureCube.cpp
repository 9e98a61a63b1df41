/*
 * Builds a cube map in two stages: all six images are decoded and checked in memory, then uploaded
 * face by face into one GL texture. The texture's name is stored in _name only after every upload
 * has succeeded. The order of _imgPath is the order of GL's face targets, and reloadTexture relies
 * on it to run the same initialisation again. The GL calls need a current context.
 */
#include "rook/renderer/TextureCube.h"

#include <new>

#include "rook/foundation/Log.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/Image.h"
#include "rook/renderer/GLStateCache.h"

namespace rook {

TextureCube::TextureCube() : _imgPath(6) {}

TextureCube::~TextureCube() = default;

TextureCube* TextureCube::create(const std::string& positive_x, const std::string& negative_x,
                                 const std::string& positive_y, const std::string& negative_y,
                                 const std::string& positive_z, const std::string& negative_z)
{
    auto* cube = new (std::nothrow) TextureCube();
    if (cube && cube->initWithFaceFiles(positive_x, negative_x, positive_y, negative_y, positive_z, negative_z)) {
        // The caller gets an autoreleased cube and must retain it to keep it.
        cube->autorelease();
        return cube;
    }
    delete cube;
    return nullptr;
}

bool TextureCube::initWithFaceFiles(const std::string& positive_x, const std::string& negative_x,
                                    const std::string& positive_y, const std::string& negative_y,
                                    const std::string& positive_z, const std::string& negative_z)
{
    _imgPath = {positive_x, negative_x, positive_y, negative_y, positive_z, negative_z};

    // Load and check every face first: a cube with a face missing is not a cube.
    std::vector<Image*> images;
    bool ok = true;
    for (const std::string& path : _imgPath) {
        const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
        auto* image = new (std::nothrow) Image();
        if (!image) {
            ok = false;
            break;
        }
        // Listed before decoding, so that a face that fails is released with the others at the
        // end.
        images.push_back(image);
        const bool decoded = !full.empty() && image->initWithImageFile(full);
        const auto format = decoded ? image->getRenderFormat() : PixelFormat::NONE;
        if (!decoded || (format != PixelFormat::RGBA8888 && format != PixelFormat::RGB888)) {
            log("TextureCube: face \"%s\" cannot be used", path.c_str());
            ok = false;
            break;
        }
    }

    GLuint handle = 0;
    if (ok) {
        glGenTextures(1, &handle);
        GL::bindTextureN(0, handle, GL_TEXTURE_CUBE_MAP);
        // Rows of 24-bit pixels are tightly packed: a width of 5 gives 15 bytes, where GL's
        // default alignment of 4 would step 16 and skew the image.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Clears errors left by earlier GL calls, which would otherwise be blamed on the first
        // face.
        while (glGetError() != GL_NO_ERROR) {
        }
        for (GLuint i = 0; i < 6 && ok; ++i) {
            Image* image = images[i];
            const GLenum format = image->getRenderFormat() == PixelFormat::RGBA8888 ? GL_RGBA : GL_RGB;
            // GL numbers the face targets consecutively from positive X, so i = 3 is negative Y,
            // the fourth path. OpenGL ES 2 requires the internal format to equal the format, hence
            // the same value twice.
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, static_cast<GLint>(format), image->getWidth(),
                         image->getHeight(), 0, format, GL_UNSIGNED_BYTE, image->getData());
            const GLenum err = glGetError();
            if (err != GL_NO_ERROR) {
                log("TextureCube: face %u upload failed, GL error 0x%04X", i, err);
                ok = false;
            }
        }
        if (ok) {
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // Only level 0 is uploaded. GL's default minifying filter expects mipmaps and would
            // leave the cube incomplete.
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            _name = handle;
        } else {
            GL::deleteTexture(handle);
        }
        GL::bindTextureN(0, 0, GL_TEXTURE_CUBE_MAP);
    }

    // glTexImage2D has copied the pixels by the time it returns, so the images can go.
    for (Image* image : images) image->release();
    return ok;
}

void TextureCube::setTexParameters(const TexParameters& texParams)
{
    // A minFilter that uses mipmaps does not suit a cube with only level 0. Reloading sets linear
    // filtering and edge clamping again, so other settings have to be reapplied afterwards.
    GL::bindTextureN(0, _name, GL_TEXTURE_CUBE_MAP);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(texParams.minFilter));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(texParams.magFilter));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, static_cast<GLint>(texParams.wrapS));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, static_cast<GLint>(texParams.wrapT));
    GL::bindTextureN(0, 0, GL_TEXTURE_CUBE_MAP);
}

bool TextureCube::reloadTexture()
{
    // A cube never made from files has none to load again.
    if (_imgPath.size() != 6)
        return false;
    // initWithFaceFiles takes references and assigns _imgPath, so it is given copies rather than
    // that vector's own elements.
    const std::vector<std::string> paths = _imgPath;
    return initWithFaceFiles(paths[0], paths[1], paths[2], paths[3], paths[4], paths[5]);
}

} // namespace rook
