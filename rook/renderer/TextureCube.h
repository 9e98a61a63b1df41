// A GL cube-map texture made from six image files, one per face (positive X, negative X,
// positive Y, negative Y, positive Z, negative Z). It keeps the file names to rebuild itself
// after a loss of the GL context.
#pragma once

#include <string>
#include <vector>

#include "rook/renderer/Texture2D.h"

namespace rook {

class TextureCube : public Texture2D {
public:
    // Null when a face cannot be loaded and uploaded.
    static TextureCube* create(const std::string& positive_x, const std::string& negative_x,
                               const std::string& positive_y, const std::string& negative_y,
                               const std::string& positive_z, const std::string& negative_z);

    // False (and no GL texture) when any face is missing, cannot be decoded, is neither 32-bit
    // RGBA nor 24-bit RGB, or GL refuses it.
    bool initWithFaceFiles(const std::string& positive_x, const std::string& negative_x,
                           const std::string& positive_y, const std::string& negative_y,
                           const std::string& positive_z, const std::string& negative_z);

    void setTexParameters(const TexParameters& texParams);
    // Loads the six faces again from their files; false for a cube never made from files.
    bool reloadTexture();

    const std::vector<std::string>& getFacePaths() const { return _imgPath; }

    TextureCube();
    ~TextureCube() override;

private:
    std::vector<std::string> _imgPath;
};

} // namespace rook
