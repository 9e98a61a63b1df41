// Fuzz entry point for material files: any bytes read as a material file and built into its
// techniques and passes on a headless GL context, with the shaders, uniforms of every kind and
// a sampler image that the entry provides; every pass is bound and unbound, each technique
// chosen by name, and the material cloned.
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzFiles.h"
#include "tests/fuzz/targets/FuzzGL.h"

#include <string>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/Image.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Material.h"
#include "rook/renderer/Pass.h"
#include "rook/renderer/Technique.h"

using namespace rook;

namespace {

// The shaders and the image that seeds name, in a directory on the search path for the run.
const std::string& materialFuzzDirectory()
{
    static FuzzDirectory directory("rookfuzz-material");
    static const bool made = [] {
        if (directory.path().empty())
            return false;
        const std::string vertex = "attribute vec4 a_position;\nattribute vec2 a_texCoord;\nvarying vec2 v_uv;\n"
                                   "uniform mat4 u_matrix;\nuniform vec3 u_offset;\n"
                                   "void main() { v_uv = a_texCoord; gl_Position = RK_MVPMatrix * u_matrix * "
                                   "(a_position + vec4(u_offset, 0.0)); }\n";
        const std::string fragment = "varying vec2 v_uv;\nuniform sampler2D u_texture;\nuniform vec4 u_color;\n"
                                     "uniform vec2 u_scale;\nuniform float u_alpha;\n"
                                     "void main() { gl_FragColor = texture2D(u_texture, v_uv * u_scale) * u_color "
                                     "* u_alpha; }\n";
        const std::string plain = "void main() { gl_FragColor = vec4(1.0); }\n";
        const unsigned char pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
        auto* image = new Image();
        const bool saved = image->initWithRawData(pixels, sizeof(pixels), 2, 2, 8)
                           && image->saveToFile(directory.path() + "t.png", false);
        image->release();
        if (!saved || !fuzzWriteFile(directory.path() + "m.vert", vertex.data(), vertex.size())
            || !fuzzWriteFile(directory.path() + "m.frag", fragment.data(), fragment.size())
            || !fuzzWriteFile(directory.path() + "plain.frag", plain.data(), plain.size()))
            return false;
        FileUtils::getInstance()->addSearchPath(directory.path());
        return true;
    }();
    static const std::string none;
    return made ? directory.path() : none;
}

} // namespace

int fuzzMaterialFile(const uint8_t* data, size_t size)
{
    if (!fuzzGLContext())
        return 0;
    const std::string& directory = materialFuzzDirectory();
    if (directory.empty())
        return 0;
    const std::string path = directory + "input.material";
    if (!fuzzWriteFile(path, data, size))
        return 0;
    // Files are read afresh: the file utilities cache nothing of a file's contents.
    if (Material* material = Material::createWithFilename(path)) {
        for (Technique* technique : material->getTechniques()) {
            material->setTechnique(technique->getName());
            for (Pass* pass : technique->getPasses()) {
                pass->bind(Mat4::IDENTITY);
                pass->unbind();
                pass->getHash();
            }
        }
        if (Material* copy = material->clone())
            for (Technique* technique : copy->getTechniques())
                for (Pass* pass : technique->getPasses())
                    pass->getHash();
    }
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    GL::invalidateStateCache();
    return 0;
}
