// Sources of the built-in shader stages. Each text is compiled after the engine's precision
// header and built-in uniform block (see GLProgram); the lit stages also after the light-count
// defines.
#pragma once

namespace rook {
namespace shaders {

// Vertex stages.
extern const char* const positionTextureColor_vert;          // MVP × position, colour and uv passed on
extern const char* const positionTextureColorLabel_vert;     // the same with a leading line break
extern const char* const positionTextureColor_noMVP_vert;    // P × position
extern const char* const positionColor_vert;
extern const char* const positionColorTexAsPointsize_vert;
extern const char* const positionTexture_vert;
extern const char* const position_uColor_vert;
extern const char* const positionLengthTextureColor_vert;
extern const char* const position3D_vert;
extern const char* const skinPosition3D_vert;
extern const char* const positionNormal3D_vert;
extern const char* const skinPositionNormal3D_vert;
extern const char* const particle3D_vert;
extern const char* const skybox3D_vert;
extern const char* const terrain3D_vert;
extern const char* const cameraClear_vert;
extern const char* const layerRadialGradient_vert;

// Fragment stages.
extern const char* const positionTextureColor_frag;
extern const char* const positionTextureColorAlphaTest_frag;
extern const char* const positionColor_frag;
extern const char* const positionTexture_frag;
extern const char* const positionTexture_uColor_frag;
extern const char* const positionTextureA8Color_frag;
extern const char* const positionLengthTextureColor_frag;
extern const char* const labelDistanceFieldNormal_frag;
extern const char* const labelDistanceFieldGlow_frag;
extern const char* const positionGrayScale_frag;
extern const char* const labelNormal_frag;
extern const char* const labelBitmap_frag;
extern const char* const labelOutline_frag;
extern const char* const uColor3D_frag;
extern const char* const textureUColor3D_frag;
extern const char* const colorNormal3D_frag;
extern const char* const colorNormalTexture3D_frag;
extern const char* const particleTexture3D_frag;
extern const char* const particleColor3D_frag;
extern const char* const skybox3D_frag;
extern const char* const terrain3D_frag;
extern const char* const cameraClear_frag;
extern const char* const etc1ASPositionTextureColor_frag;
extern const char* const etc1ASPositionTextureGray_frag;
extern const char* const layerRadialGradient_frag;
extern const char* const positionTextureColorLighten_frag;

} // namespace shaders
} // namespace rook
