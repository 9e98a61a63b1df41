/*
 * Holds the GLSL source of the built-in 2D and 3D programs as constant strings. A vertex stage and
 * a fragment stage fit together when the varyings that the fragment stage reads are written by the
 * vertex stage under the same names and types. Matrices and samplers such as RK_MVPMatrix and
 * RK_Texture0 are used here without a declaration, so text that declares them, and a default float
 * precision under GLSL ES, has to precede the source. The lit 3D stages also need the light counts
 * as macros. Three string macros share the skinning and lighting code between stages.
 */
#include "rook/renderer/shaders/BuiltinShaders.h"

namespace rook {
namespace shaders {

// ---------------------------------------------------------------------------------------------
// 2D vertex stages

const char* const positionTextureColor_vert =
    "\nattribute vec4 a_position;\nattribute vec2 a_texCoord;\nattribute vec4 a_color;\n\n#ifdef GL_ES\nvarying "
    "lowp vec4 v_fragmentColor;\nvarying mediump vec2 v_texCoord;\n#else\nvarying vec4 v_fragmentColor;\nvarying "
    "vec2 v_texCoord;\n#endif\n\nvoid main()\n{\n    gl_Position = RK_MVPMatrix * a_position;\n    v_fragmentColor "
    "= a_color;\n    v_texCoord = a_texCoord;\n}\n";

// Same code as positionTextureColor_vert after one more blank line. The label fragment stages read
// the two varyings it writes, so their names and types must stay in step.
const char* const positionTextureColorLabel_vert =
    "\n\nattribute vec4 a_position;\nattribute vec2 a_texCoord;\nattribute vec4 a_color;\n\n#ifdef GL_ES\nvarying "
    "lowp vec4 v_fragmentColor;\nvarying mediump vec2 v_texCoord;\n#else\nvarying vec4 v_fragmentColor;\nvarying "
    "vec2 v_texCoord;\n#endif\n\nvoid main()\n{\n    gl_Position = RK_MVPMatrix * a_position;\n    v_fragmentColor "
    "= a_color;\n    v_texCoord = a_texCoord;\n}\n";

// Only the projection is applied, so positions must arrive already in eye space. That lets
// vertices with different model transforms share one draw call.
const char* const positionTextureColor_noMVP_vert =
    "\nattribute vec4 a_position;\nattribute vec2 a_texCoord;\nattribute vec4 a_color;\n\n#ifdef GL_ES\nvarying "
    "lowp vec4 v_fragmentColor;\nvarying mediump vec2 v_texCoord;\n#else\nvarying vec4 v_fragmentColor;\nvarying "
    "vec2 v_texCoord;\n#endif\n\nvoid main()\n{\n    gl_Position = RK_PMatrix * a_position;\n    v_fragmentColor "
    "= a_color;\n    v_texCoord = a_texCoord;\n}\n";

// Takes no texture coordinates, so it cannot feed a fragment stage that reads v_texCoord. The lowp
// varying suits colours in 0 to 1.
const char* const positionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;

void main()
{
    gl_Position = RK_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

// For GL_POINTS: the x of the texture coordinate is the point size in pixels. The colour leaves
// premultiplied, with rgb scaled by the same factor as alpha. Colour (1, 0.5, 0, 0.5) with u_alpha
// 0.5 becomes (0.25, 0.125, 0, 0.25), which calls for a blend function with source factor GL_ONE.
const char* const positionColorTexAsPointsize_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform float u_alpha;
varying lowp vec4 v_fragmentColor;

void main()
{
    gl_Position = RK_MVPMatrix * a_position;
    gl_PointSize = a_texCoord.x;
    v_fragmentColor = vec4(a_color.rgb * a_color.a * u_alpha, a_color.a * u_alpha);
}
)";

// Writes no vertex colour, so a tint has to come from a uniform in the fragment stage, as in
// positionTexture_uColor_frag.
const char* const positionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = RK_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// One colour for the whole draw, handed on as a varying so that positionColor_frag works
// unchanged. The point size matters only when points are drawn.
const char* const position_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying lowp vec4 v_fragmentColor;

void main()
{
    gl_Position = RK_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// The default precision is lowp, which is only guaranteed to cover about -2 to 2, so the
// attributes are marked mediump one by one. The varyings are spelled v_color and v_texcoord, as
// positionLengthTextureColor_frag reads them; GLSL names are case sensitive.
const char* const positionLengthTextureColor_vert = R"(
precision lowp float;
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;
uniform float u_alpha;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;

void main()
{
    v_color = vec4(a_color.rgb * a_color.a * u_alpha, a_color.a * u_alpha);
    v_texcoord = a_texcoord;
    gl_Position = RK_MVPMatrix * a_position;
}
)";

// ---------------------------------------------------------------------------------------------
// 2D fragment stages

const char* const positionTextureColor_frag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(RK_Texture0, v_texCoord);
}
)";

// The test uses the texture's alpha alone, before the tint, so fading a sprite through its vertex
// colour does not change its cut-out shape. An alpha equal to the limit is dropped: with 0.5, a
// texel of 0.5 goes and one of 0.6 stays. A discarded fragment writes no colour, depth or stencil.
const char* const positionTextureColorAlphaTest_frag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform float RK_alpha_value;

void main()
{
    vec4 texColor = texture2D(RK_Texture0, v_texCoord);
    if (texColor.a <= RK_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

// Serves the vertex stages that write v_fragmentColor, whether it comes from an attribute, a
// uniform or a premultiplied product.
const char* const positionColor_frag = R"(
varying lowp vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// Shows the texels as they are; no tint or opacity reaches this stage.
const char* const positionTexture_frag = R"(
varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(RK_Texture0, v_texCoord);
}
)";

// All four channels are scaled. For a premultiplied texture, fading to half therefore needs
// u_color (0.5, 0.5, 0.5, 0.5), not just alpha 0.5.
const char* const positionTexture_uColor_frag = R"(
uniform vec4 u_color;
varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(RK_Texture0, v_texCoord) * u_color;
}
)";

// An alpha-only texture samples as black, so rgb comes from the vertex colour and the texture
// gives coverage only. Vertex alpha 0.5 over texel 0.8 yields 0.4. The rgb is not scaled by that
// coverage.
const char* const positionTextureA8Color_frag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(RK_Texture0, v_texCoord).a);
}
)";

// Cuts a disc out of the primitive, with texture coordinates measured from its centre. At (0.6,
// 0.6) the length is about 0.85 and the colour stays; at (0.8, 0.8) it is about 1.13 and step
// gives 0. Colour and alpha drop to zero together, which suits premultiplied input, and the edge
// is not smoothed.
const char* const positionLengthTextureColor_frag = R"(
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;

void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

const char* const labelDistanceFieldNormal_frag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(RK_Texture0, v_texCoord).a;
    float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist) * u_textColor.a;
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha);
}
)";

// The glyph uses the ramp of labelDistanceFieldNormal_frag, while the glow starts further out:
// sqrt(dist) passes 0.5 at distance 0.25. At 0.36, alpha is 0 and mu about 0.10, so faint pure
// effect colour shows. Above 0.54 alpha is 1 and only the text colour is left. Taking the larger
// of the two avoids a gap between glyph and glow.
const char* const labelDistanceFieldGlow_frag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(RK_Texture0, v_texCoord).a;
    float alpha = smoothstep(0.46, 0.54, dist);
    float mu = smoothstep(0.5, 1.0, sqrt(dist));
    vec4 color = u_effectColor * (1.0 - alpha) + u_textColor * alpha;
    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(alpha, mu) * color.a);
}
)";

// The weights are the Rec. 709 luma factors and sum to 1, so white stays white while pure green
// becomes 0.7152. Gray is taken after the tint, and alpha passes through. The varyings are mediump
// here although the vertex stage has lowp, since precision may differ between stages.
const char* const positionGrayScale_frag = R"(
precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    vec4 c = v_fragmentColor * texture2D(RK_Texture0, v_texCoord);
    float gray = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    gl_FragColor = vec4(gray, gray, gray, c.a);
}
)";

// The glyph texture supplies only coverage through its alpha; the colour comes from u_textColor
// times the vertex colour.
const char* const labelNormal_frag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, u_textColor.a * texture2D(RK_Texture0, v_texCoord).a);
}
)";

// Unlike labelNormal_frag, this keeps the texture's rgb, so glyphs drawn in several colours
// survive and u_textColor tints them.
const char* const labelBitmap_frag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    gl_FragColor = v_fragmentColor * u_textColor * texture2D(RK_Texture0, v_texCoord);
}
)";

// The texture carries two coverages: alpha for the glyph body and red for the shape including its
// outline. Type 0 draws the body, type 1 the outline without the body, and other values the full
// red shape. For red 1 and alpha 0.25 the coverages are 0.25, 0.75 and 1, so types 0 and 1
// complement each other at the seam. As an int uniform, u_effectType has to be set with
// glUniform1i.
const char* const labelOutline_frag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;
uniform int u_effectType;

void main()
{
    vec4 s = texture2D(RK_Texture0, v_texCoord);
    if (u_effectType == 0) {
        gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, u_textColor.a * s.a);
    } else if (u_effectType == 1) {
        gl_FragColor = v_fragmentColor * vec4(u_effectColor.rgb, u_effectColor.a * s.r * (1.0 - s.a));
    } else {
        gl_FragColor = v_fragmentColor * vec4(u_effectColor.rgb, u_effectColor.a * s.r);
    }
}
)";

const char* const etc1ASPositionTextureColor_frag = R"(
precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    vec4 texColor = vec4(texture2D(RK_Texture0, v_texCoord).rgb, texture2D(RK_Texture1, v_texCoord).r);
    texColor.rgb *= texColor.a;
    gl_FragColor = v_fragmentColor * texColor;
}
)";

// Joins colour and alpha as etc1ASPositionTextureColor_frag does, then tints and turns gray. The
// weights equal those of positionGrayScale_frag; changing one set alone would make the same
// picture gray differently by texture format.
const char* const etc1ASPositionTextureGray_frag = R"(
precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    vec4 texColor = texture2D(RK_Texture0, v_texCoord);
    texColor.a = texture2D(RK_Texture1, v_texCoord).r;
    texColor.rgb *= texColor.a;
    texColor = v_fragmentColor * texColor;
    float gray = 0.2126 * texColor.r + 0.7152 * texColor.g + 0.0722 * texColor.b;
    gl_FragColor = vec4(gray, gray, gray, texColor.a);
}
)";

// The position is handed on untransformed, so the gradient is measured in the layer's own
// coordinates and follows its scale and rotation. u_center and u_radius must use those units.
const char* const layerRadialGradient_vert = R"(
attribute vec4 a_position;
varying lowp vec4 v_position;

void main()
{
    gl_Position = RK_MVPMatrix * a_position;
    v_position = a_position;
}
)";

// The distance is in radii, and u_expand is the part of the radius filled with the start colour.
// With radius 100 and u_expand 0.2, a point 60 away has d 0.6 and mixes at (0.6 - 0.2) / 0.8 =
// 0.5. With u_expand 1 the first branch takes the whole disc, so the division by 1 - u_expand is
// not reached. Outside the radius the result is fully transparent.
const char* const layerRadialGradient_frag = R"(
precision highp float;
uniform vec4 u_startColor;
uniform vec4 u_endColor;
uniform vec2 u_center;
uniform float u_radius;
uniform float u_expand;
varying vec4 v_position;

void main()
{
    float d = distance(v_position.xy, u_center) / u_radius;
    if (d <= u_expand) {
        gl_FragColor = u_startColor;
    } else if (d <= 1.0) {
        gl_FragColor = mix(u_startColor, u_endColor, (d - u_expand) / (1.0 - u_expand));
    } else {
        gl_FragColor = vec4(0.0, 0.0, 0.0, 0.0);
    }
}
)";

// The offset is scaled by alpha to match premultiplied colour: 0.2 at alpha 0.5 adds 0.1, and
// transparent texels gain nothing. The body can share one line, but preprocessor directives need
// lines of their own, so the newlines around them must stay.
const char* const positionTextureColorLighten_frag =
    "\n#ifdef GL_ES\n precision lowp float; \n#endif\n varying vec4 v_fragmentColor; varying vec2 v_texCoord; uniform "
    "vec4 u_colorOffset; void main() { vec4 color = v_fragmentColor * texture2D(RK_Texture0, v_texCoord); "
    "gl_FragColor = vec4(color.rgb + u_colorOffset.rgb * color.a, color.a); }";

// ---------------------------------------------------------------------------------------------
// 3D stages

const char* const position3D_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 TextureCoordOut;

void main()
{
    gl_Position = RK_MVPMatrix * a_position;
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";

// Blends up to four joint matrices per vertex. Each joint takes three vec4 rows, so joint 5 is
// read from entries 15 to 17, and 60 joints use 180 uniform vectors of the vertex stage. Indices
// arrive as floats because GLSL ES 1.00 has no integer attributes, and must lie in 0 to 59. The
// nested tests stop at the first zero weight after the first joint, so used weights must come
// first: (0.6, 0, 0.4, 0) would lose the 0.4. Weights should sum to 1, or the mesh is scaled.
#define ROOK_SKINNING_PALETTE                                                                         \
    "const int SKINNING_JOINT_COUNT = 60;\n"                                                          \
    "uniform vec4 u_matrixPalette[SKINNING_JOINT_COUNT * 3];\n"                                       \
    "attribute vec4 a_blendWeight;\n"                                                                 \
    "attribute vec4 a_blendIndex;\n"                                                                  \
    "void getPalette(out vec4 row1, out vec4 row2, out vec4 row3)\n"                                  \
    "{\n"                                                                                             \
    "    float weight = a_blendWeight[0];\n"                                                          \
    "    int index = int(a_blendIndex[0]) * 3;\n"                                                     \
    "    row1 = u_matrixPalette[index] * weight;\n"                                                   \
    "    row2 = u_matrixPalette[index + 1] * weight;\n"                                               \
    "    row3 = u_matrixPalette[index + 2] * weight;\n"                                               \
    "    weight = a_blendWeight[1];\n"                                                                \
    "    if (weight > 0.0) {\n"                                                                       \
    "        index = int(a_blendIndex[1]) * 3;\n"                                                     \
    "        row1 += u_matrixPalette[index] * weight;\n"                                              \
    "        row2 += u_matrixPalette[index + 1] * weight;\n"                                          \
    "        row3 += u_matrixPalette[index + 2] * weight;\n"                                          \
    "        weight = a_blendWeight[2];\n"                                                            \
    "        if (weight > 0.0) {\n"                                                                   \
    "            index = int(a_blendIndex[2]) * 3;\n"                                                 \
    "            row1 += u_matrixPalette[index] * weight;\n"                                          \
    "            row2 += u_matrixPalette[index + 1] * weight;\n"                                      \
    "            row3 += u_matrixPalette[index + 2] * weight;\n"                                      \
    "            weight = a_blendWeight[3];\n"                                                        \
    "            if (weight > 0.0) {\n"                                                               \
    "                index = int(a_blendIndex[3]) * 3;\n"                                             \
    "                row1 += u_matrixPalette[index] * weight;\n"                                      \
    "                row2 += u_matrixPalette[index + 1] * weight;\n"                                  \
    "                row3 += u_matrixPalette[index + 2] * weight;\n"                                  \
    "            }\n"                                                                                 \
    "        }\n"                                                                                     \
    "    }\n"                                                                                         \
    "}\n"                                                                                             \
    "vec4 skin(vec4 p, vec4 row1, vec4 row2, vec4 row3)\n"                                            \
    "{\n"                                                                                             \
    "    return vec4(dot(p, row1), dot(p, row2), dot(p, row3), p.w);\n"                               \
    "}\n"

const char* const skinPosition3D_vert =
    "\nattribute vec3 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "varying vec2 TextureCoordOut;\n" ROOK_SKINNING_PALETTE
    "void main()\n"
    "{\n"
    "    vec4 row1; vec4 row2; vec4 row3;\n"
    "    getPalette(row1, row2, row3);\n"
    "    vec4 position = skin(vec4(a_position, 1.0), row1, row2, row3);\n"
    "    gl_Position = RK_MVPMatrix * position;\n"
    "    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);\n"
    "}\n";

// The light counts must be defined as integers before this text, since they size arrays; the #if
// blocks remove arrays that would have size 0. Lights are in eye space, like ePosition. With
// normal mapping, light() turns each light vector into tangent space through three dot products;
// without it, eye-space vectors and the normal are passed. Vectors to lights stay unnormalised
// because the fragment stage needs their length for attenuation. One light of each kind with
// normal mapping takes five varyings, texture coordinate included, as a spot light needs two.
#define ROOK_LIT_VERTEX_DECLARATIONS                                                                  \
    "#define ANY_LIGHT ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))\n" \
    "#ifdef USE_NORMAL_MAPPING\n"                                                                     \
    "#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)\n"                                                           \
    "uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];\n"                            \
    "varying vec3 v_dirLightDirection[MAX_DIRECTIONAL_LIGHT_NUM];\n"                                  \
    "#endif\n"                                                                                        \
    "#endif\n"                                                                                        \
    "#if (MAX_POINT_LIGHT_NUM > 0)\n"                                                                 \
    "uniform vec3 u_PointLightSourcePosition[MAX_POINT_LIGHT_NUM];\n"                                 \
    "varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];\n"                              \
    "#endif\n"                                                                                        \
    "#if (MAX_SPOT_LIGHT_NUM > 0)\n"                                                                  \
    "uniform vec3 u_SpotLightSourcePosition[MAX_SPOT_LIGHT_NUM];\n"                                   \
    "varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];\n"                                \
    "#ifdef USE_NORMAL_MAPPING\n"                                                                     \
    "uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];\n"                                  \
    "varying vec3 v_spotLightDirection[MAX_SPOT_LIGHT_NUM];\n"                                        \
    "#endif\n"                                                                                        \
    "#endif\n"                                                                                        \
    "#ifndef USE_NORMAL_MAPPING\n"                                                                    \
    "#if ANY_LIGHT\n"                                                                                 \
    "varying vec3 v_normal;\n"                                                                        \
    "#endif\n"                                                                                        \
    "#endif\n"                                                                                        \
    "varying vec2 TextureCoordOut;\n"                                                                 \
    "void light(vec4 ePosition, vec3 normal, vec3 tangent, vec3 binormal)\n"                          \
    "{\n"                                                                                             \
    "#ifdef USE_NORMAL_MAPPING\n"                                                                     \
    "#if ANY_LIGHT\n"                                                                                 \
    "    vec3 eTangent = normalize(RK_NormalMatrix * tangent);\n"                                     \
    "    vec3 eBinormal = normalize(RK_NormalMatrix * binormal);\n"                                   \
    "    vec3 eNormal = normalize(RK_NormalMatrix * normal);\n"                                       \
    "#endif\n"                                                                                        \
    "#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)\n"                                                           \
    "    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i) {\n"                                     \
    "        vec3 d = u_DirLightSourceDirection[i];\n"                                                \
    "        v_dirLightDirection[i] = vec3(dot(eTangent, d), dot(eBinormal, d), dot(eNormal, d));\n"  \
    "    }\n"                                                                                         \
    "#endif\n"                                                                                        \
    "#if (MAX_POINT_LIGHT_NUM > 0)\n"                                                                 \
    "    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i) {\n"                                           \
    "        vec3 d = u_PointLightSourcePosition[i].xyz - ePosition.xyz;\n"                           \
    "        v_vertexToPointLightDirection[i] = vec3(dot(eTangent, d), dot(eBinormal, d), dot(eNormal, d));\n" \
    "    }\n"                                                                                         \
    "#endif\n"                                                                                        \
    "#if (MAX_SPOT_LIGHT_NUM > 0)\n"                                                                  \
    "    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i) {\n"                                            \
    "        vec3 d = u_SpotLightSourcePosition[i] - ePosition.xyz;\n"                                \
    "        v_vertexToSpotLightDirection[i] = vec3(dot(eTangent, d), dot(eBinormal, d), dot(eNormal, d));\n" \
    "        vec3 s = u_SpotLightSourceDirection[i];\n"                                               \
    "        v_spotLightDirection[i] = vec3(dot(eTangent, s), dot(eBinormal, s), dot(eNormal, s));\n" \
    "    }\n"                                                                                         \
    "#endif\n"                                                                                        \
    "#else\n"                                                                                         \
    "#if (MAX_POINT_LIGHT_NUM > 0)\n"                                                                 \
    "    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)\n"                                             \
    "        v_vertexToPointLightDirection[i] = u_PointLightSourcePosition[i].xyz - ePosition.xyz;\n" \
    "#endif\n"                                                                                        \
    "#if (MAX_SPOT_LIGHT_NUM > 0)\n"                                                                  \
    "    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)\n"                                              \
    "        v_vertexToSpotLightDirection[i] = u_SpotLightSourcePosition[i] - ePosition.xyz;\n"       \
    "#endif\n"                                                                                        \
    "#if ANY_LIGHT\n"                                                                                 \
    "    v_normal = RK_NormalMatrix * normal;\n"                                                      \
    "#endif\n"                                                                                        \
    "#endif\n"                                                                                        \
    "}\n"

// The leading newline puts the macro's first #define at the start of a line, whatever text
// precedes it. The eye-space position is computed once, for both lighting and projection. Without
// normal mapping light() ignores its last two arguments, so zero vectors do, and the mesh needs no
// tangents.
const char* const positionNormal3D_vert =
    "\n" ROOK_LIT_VERTEX_DECLARATIONS
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec3 a_normal;\n"
    "#ifdef USE_NORMAL_MAPPING\n"
    "attribute vec3 a_tangent;\n"
    "attribute vec3 a_binormal;\n"
    "#endif\n"
    "void main()\n"
    "{\n"
    "    vec4 ePosition = RK_MVMatrix * a_position;\n"
    "#ifdef USE_NORMAL_MAPPING\n"
    "    light(ePosition, a_normal, a_tangent, a_binormal);\n"
    "#else\n"
    "    light(ePosition, a_normal, vec3(0.0), vec3(0.0));\n"
    "#endif\n"
    "    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);\n"
    "    gl_Position = RK_PMatrix * ePosition;\n"
    "}\n";

// Directions are skinned with w 0 so that joint translation does not touch them. For a row (1, 0,
// 0, 5), the point (2, 0, 0, 1) gives 7 but the direction (2, 0, 0, 0) gives 2. Skinning comes
// before the model-view and normal matrices, which expect model-space input.
const char* const skinPositionNormal3D_vert =
    "\n" ROOK_LIT_VERTEX_DECLARATIONS ROOK_SKINNING_PALETTE
    "attribute vec3 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec3 a_normal;\n"
    "#ifdef USE_NORMAL_MAPPING\n"
    "attribute vec3 a_tangent;\n"
    "attribute vec3 a_binormal;\n"
    "#endif\n"
    "void main()\n"
    "{\n"
    "    vec4 row1; vec4 row2; vec4 row3;\n"
    "    getPalette(row1, row2, row3);\n"
    "    vec4 position = skin(vec4(a_position, 1.0), row1, row2, row3);\n"
    "    vec3 normal = skin(vec4(a_normal, 0.0), row1, row2, row3).xyz;\n"
    "    vec4 ePosition = RK_MVMatrix * position;\n"
    "#ifdef USE_NORMAL_MAPPING\n"
    "    vec3 tangent = skin(vec4(a_tangent, 0.0), row1, row2, row3).xyz;\n"
    "    vec3 binormal = skin(vec4(a_binormal, 0.0), row1, row2, row3).xyz;\n"
    "    light(ePosition, normal, tangent, binormal);\n"
    "#else\n"
    "    light(ePosition, normal, vec3(0.0), vec3(0.0));\n"
    "#endif\n"
    "    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);\n"
    "    gl_Position = RK_PMatrix * ePosition;\n"
    "}\n";

// Also works behind vertex stages that write TextureCoordOut, since a varying that the fragment
// stage does not declare is ignored.
const char* const uColor3D_frag = R"(
uniform vec4 u_color;

void main()
{
    gl_FragColor = u_color;
}
)";

// The coordinates arrive already flipped by the vertex stage, so they must not be flipped again
// here.
const char* const textureUColor3D_frag = R"(
varying mediump vec2 TextureCoordOut;
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(RK_Texture0, TextureCoordOut) * u_color;
}
)";

// Sums ambient and diffuse light. Point and spot lights fade as 1 - (distance / range)²: at
// distance 5 with range 10 the factor is 0.75, and at the range it is 0. Spot lights also fade
// between the cone cosines: outer 0.8, inner 0.9 and current 0.85 give 0.5, so the inner cosine
// must be the larger. Light directions point away from the light, hence the negations. The
// arguments are GLSL text: RESULT_LIT may use combinedColor, but RESULT_UNLIT must not, as it does
// not exist when all counts are 0. Ambient light is also left out then.
#define ROOK_LIT_FRAGMENT_BODY(RESULT_LIT, RESULT_UNLIT)                                              \
    "\n#define ANY_LIGHT ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))\n" \
    "#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)\n"                                                           \
    "uniform vec3 u_DirLightSourceColor[MAX_DIRECTIONAL_LIGHT_NUM];\n"                                \
    "uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];\n"                            \
    "#ifdef USE_NORMAL_MAPPING\n"                                                                     \
    "varying vec3 v_dirLightDirection[MAX_DIRECTIONAL_LIGHT_NUM];\n"                                  \
    "#endif\n"                                                                                        \
    "#endif\n"                                                                                        \
    "#if (MAX_POINT_LIGHT_NUM > 0)\n"                                                                 \
    "uniform vec3 u_PointLightSourceColor[MAX_POINT_LIGHT_NUM];\n"                                    \
    "uniform float u_PointLightSourceRangeInverse[MAX_POINT_LIGHT_NUM];\n"                            \
    "varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];\n"                              \
    "#endif\n"                                                                                        \
    "#if (MAX_SPOT_LIGHT_NUM > 0)\n"                                                                  \
    "uniform vec3 u_SpotLightSourceColor[MAX_SPOT_LIGHT_NUM];\n"                                      \
    "uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];\n"                                  \
    "uniform float u_SpotLightSourceInnerAngleCos[MAX_SPOT_LIGHT_NUM];\n"                             \
    "uniform float u_SpotLightSourceOuterAngleCos[MAX_SPOT_LIGHT_NUM];\n"                             \
    "uniform float u_SpotLightSourceRangeInverse[MAX_SPOT_LIGHT_NUM];\n"                              \
    "varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];\n"                                \
    "#ifdef USE_NORMAL_MAPPING\n"                                                                     \
    "varying vec3 v_spotLightDirection[MAX_SPOT_LIGHT_NUM];\n"                                        \
    "#endif\n"                                                                                        \
    "#endif\n"                                                                                        \
    "uniform vec3 u_AmbientLightSourceColor;\n"                                                       \
    "uniform vec4 u_color;\n"                                                                         \
    "varying mediump vec2 TextureCoordOut;\n"                                                         \
    "#ifdef USE_NORMAL_MAPPING\n"                                                                     \
    "uniform sampler2D u_normalTex;\n"                                                                \
    "#else\n"                                                                                         \
    "#if ANY_LIGHT\n"                                                                                 \
    "varying vec3 v_normal;\n"                                                                        \
    "#endif\n"                                                                                        \
    "#endif\n"                                                                                        \
    "vec3 computeLighting(vec3 normalVector, vec3 lightDirection, vec3 lightColor, float attenuation)\n" \
    "{\n"                                                                                             \
    "    float diffuse = max(dot(normalVector, lightDirection), 0.0);\n"                              \
    "    return lightColor * diffuse * attenuation;\n"                                                \
    "}\n"                                                                                             \
    "void main()\n"                                                                                   \
    "{\n"                                                                                             \
    "#if ANY_LIGHT\n"                                                                                 \
    "#ifdef USE_NORMAL_MAPPING\n"                                                                     \
    "    vec3 normal = normalize(2.0 * texture2D(u_normalTex, TextureCoordOut).xyz - 1.0);\n"         \
    "#else\n"                                                                                         \
    "    vec3 normal = normalize(v_normal);\n"                                                        \
    "#endif\n"                                                                                        \
    "    vec4 combinedColor = vec4(u_AmbientLightSourceColor, 1.0);\n"                                \
    "#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)\n"                                                           \
    "    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i) {\n"                                     \
    "#ifdef USE_NORMAL_MAPPING\n"                                                                     \
    "        vec3 lightDirection = normalize(v_dirLightDirection[i] * 2.0);\n"                        \
    "#else\n"                                                                                         \
    "        vec3 lightDirection = normalize(u_DirLightSourceDirection[i] * 2.0);\n"                  \
    "#endif\n"                                                                                        \
    "        combinedColor.xyz += computeLighting(normal, -lightDirection, u_DirLightSourceColor[i], 1.0);\n" \
    "    }\n"                                                                                         \
    "#endif\n"                                                                                        \
    "#if (MAX_POINT_LIGHT_NUM > 0)\n"                                                                 \
    "    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i) {\n"                                           \
    "        vec3 ldir = v_vertexToPointLightDirection[i] * u_PointLightSourceRangeInverse[i];\n"      \
    "        float attenuation = clamp(1.0 - dot(ldir, ldir), 0.0, 1.0);\n"                           \
    "        combinedColor.xyz += computeLighting(normal, normalize(v_vertexToPointLightDirection[i]),\n" \
    "                                             u_PointLightSourceColor[i], attenuation);\n"        \
    "    }\n"                                                                                         \
    "#endif\n"                                                                                        \
    "#if (MAX_SPOT_LIGHT_NUM > 0)\n"                                                                  \
    "    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i) {\n"                                            \
    "        vec3 ldir = v_vertexToSpotLightDirection[i] * u_SpotLightSourceRangeInverse[i];\n"        \
    "        float attenuation = clamp(1.0 - dot(ldir, ldir), 0.0, 1.0);\n"                           \
    "        vec3 vertexToSpotLight = normalize(v_vertexToSpotLightDirection[i]);\n"                  \
    "#ifdef USE_NORMAL_MAPPING\n"                                                                     \
    "        vec3 spotLightDirection = normalize(v_spotLightDirection[i] * 2.0);\n"                   \
    "#else\n"                                                                                         \
    "        vec3 spotLightDirection = normalize(u_SpotLightSourceDirection[i] * 2.0);\n"             \
    "#endif\n"                                                                                        \
    "        float spotCurrentAngleCos = dot(spotLightDirection, -vertexToSpotLight);\n"              \
    "        attenuation *= smoothstep(u_SpotLightSourceOuterAngleCos[i], u_SpotLightSourceInnerAngleCos[i],\n" \
    "                                  spotCurrentAngleCos);\n"                                       \
    "        attenuation = clamp(attenuation, 0.0, 1.0);\n"                                           \
    "        combinedColor.xyz += computeLighting(normal, vertexToSpotLight, u_SpotLightSourceColor[i], attenuation);\n" \
    "    }\n"                                                                                         \
    "#endif\n"                                                                                        \
    "    gl_FragColor = " RESULT_LIT ";\n"                                                            \
    "#else\n"                                                                                         \
    "    gl_FragColor = " RESULT_UNLIT ";\n"                                                          \
    "#endif\n"                                                                                        \
    "}\n"

// combinedColor has alpha 1, so lighting changes only rgb and the alpha of u_color passes through.
const char* const colorNormal3D_frag = ROOK_LIT_FRAGMENT_BODY("u_color * combinedColor", "u_color");

// With normal mapping, u_normalTex is sampled at the same coordinates as the colour texture, so
// both must share one layout. A normal texel (0.5, 0.5, 1) decodes to (0, 0, 1), the unbent
// surface normal.
const char* const colorNormalTexture3D_frag =
    ROOK_LIT_FRAGMENT_BODY("texture2D(RK_Texture0, TextureCoordOut) * u_color * combinedColor",
                           "texture2D(RK_Texture0, TextureCoordOut) * u_color");

// Only the projection is applied, so particle corners must already be in eye space. The colour is
// per vertex, which lets particles of different colours share a draw.
const char* const particle3D_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
varying vec2 TextureCoordOut;
varying vec4 ColorOut;

void main()
{
    ColorOut = a_color;
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = RK_PMatrix * a_position;
}
)";

// Texel, particle colour and the draw-wide u_color multiply in all channels, so fading any of them
// fades the particle.
const char* const particleTexture3D_frag = R"(
varying mediump vec2 TextureCoordOut;
varying mediump vec4 ColorOut;
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(RK_Texture0, TextureCoordOut) * ColorOut * u_color;
}
)";

// Pairs with particle3D_vert too; the texture coordinate written there is simply not read.
const char* const particleColor3D_frag = R"(
varying mediump vec4 ColorOut;
uniform vec4 u_color;

void main()
{
    gl_FragColor = ColorOut * u_color;
}
)";

// Positions are taken as clip-space corners from -1 to 1, so no projection is involved. With z and
// w both 1 the depth after division is 1, the far plane: drawn against a depth buffer cleared to
// 1, it needs GL_LEQUAL, as GL_LESS would reject it. The corner, turned by u_cameraRot, is the
// view ray; the matrix must hold no translation, since w is 1 and the ray would shift.
const char* const skybox3D_vert = R"(
uniform mat4 u_cameraRot;
attribute vec3 a_position;
varying vec3 v_reflect;

void main()
{
    vec4 reflect = u_cameraRot * vec4(a_position, 1.0);
    v_reflect = reflect.xyz;
    gl_Position = vec4(a_position.x, a_position.y, 1.0, 1.0);
}
)";

// A cube map lookup uses only the direction of its vector, so the interpolated ray needs no
// normalising.
const char* const skybox3D_frag = R"(
varying mediump vec3 v_reflect;
uniform samplerCube u_Env;
uniform vec4 u_color;

void main()
{
    gl_FragColor = textureCube(u_Env, v_reflect) * u_color;
}
)";

// The normal is not transformed, so u_lightDir has to be given in the terrain's own space. The
// texture coordinate is not flipped, unlike in the mesh stages.
const char* const terrain3D_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;
varying mediump vec2 v_texCoord;
varying mediump vec3 v_normal;

void main()
{
    gl_Position = RK_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
    v_normal = a_normal;
}
)";

// Without an alpha map the first texture is stretched once over the terrain. With one, its r, g
// and b weigh the first three detail textures, and the fourth gets 1 - a, so its weight grows as
// alpha falls. A blend texel (0.5, 0.5, 0, 1) mixes the first two evenly. A u_detailSize of 32
// scales the coordinates to 0 to 32, which needs repeat wrapping to tile. The flags count as off
// at 0 or below.
const char* const terrain3D_frag = R"(
precision mediump float;
uniform vec3 u_color;
varying vec2 v_texCoord;
varying vec3 v_normal;
uniform int u_has_alpha;
uniform int u_has_light_map;
uniform sampler2D u_alphaMap;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
uniform sampler2D u_texture2;
uniform sampler2D u_texture3;
uniform sampler2D u_lightMap;
uniform float u_detailSize[4];
uniform vec3 u_lightDir;

void main()
{
    vec4 lightColor;
    if (u_has_light_map <= 0)
        lightColor = vec4(1.0, 1.0, 1.0, 1.0);
    else
        lightColor = texture2D(u_lightMap, v_texCoord);
    float lightFactor = dot(-u_lightDir, v_normal);
    if (u_has_alpha <= 0) {
        gl_FragColor = texture2D(u_texture0, v_texCoord) * lightColor * lightFactor;
    } else {
        vec4 blendFactor = texture2D(u_alphaMap, v_texCoord);
        vec4 color = texture2D(u_texture0, v_texCoord * u_detailSize[0]) * blendFactor.r
                   + texture2D(u_texture1, v_texCoord * u_detailSize[1]) * blendFactor.g
                   + texture2D(u_texture2, v_texCoord * u_detailSize[2]) * blendFactor.b
                   + texture2D(u_texture3, v_texCoord * u_detailSize[3]) * (1.0 - blendFactor.a);
        gl_FragColor = vec4(color.rgb * lightColor.rgb * lightFactor, 1.0);
    }
}
)";

// Positions are used as clip coordinates, so the quad ignores the camera matrices. z and w are
// overwritten after the copy; with w 1, depth is the normalised depth itself: 1 lands at window
// depth 1 and 0 at 0.5 under the default depth range. To act as a clear, the draw needs depth
// writes on and a depth test that lets it pass.
const char* const cameraClear_vert = R"(
uniform float depth;
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying mediump vec2 v_texCoord;
varying mediump vec4 v_color;

void main()
{
    gl_Position = a_position;
    gl_Position.z = depth;
    gl_Position.w = 1.0;
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// Drawing the clear colour as a quad respects the viewport and stencil test, which glClear
// ignores. Blending has to be off for the colour to replace what was there.
const char* const cameraClear_frag = R"(
varying mediump vec2 v_texCoord;
varying mediump vec4 v_color;

void main()
{
    gl_FragColor = v_color;
}
)";

} // namespace shaders
} // namespace rook
