/*
 * Turns a light's XML into a table, and the table into a plain holder node with the light as its
 * child. The light's own settings come from Light3DProps, while the Node3D options nested in that
 * table are applied to the holder, so the light follows the holder's transform.
 * createNodeFromOptions does both; applyOptions covers the holder's part only and does not touch
 * the light.
 */
#include "rook/editor-support/readers/nodes/Light3DReader.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

#include "rook/3d/AmbientLight.h"
#include "rook/3d/DirectionLight.h"
#include "rook/3d/PointLight.h"
#include "rook/3d/SpotLight.h"
#include "rook/editor-support/formats/NameMatch.h"
#include "rook/editor-support/formats/Node3DOptions_generated.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/readers/nodes/Node3DReader.h"
#include "rook/editor-support/readers/nodes/Sprite3DReader.h"
#include "rook/foundation/ObjectFactory.h"

namespace rookstudio {

namespace {
rook::ObjectFactory::TypeInfo s_registration("Light3DReader", &Light3DReader::createInstance);

const flatbuffers::Light3DProps* props(const flatbuffers::Table* options)
{
    return reinterpret_cast<const flatbuffers::Light3DProps*>(options);
}

// The position in the list is the number stored in the table, and the switch in
// createNodeFromOptions relies on it: "SPOT" gives 2. Unknown text falls back to 0, a directional
// light, so the order must not change.
int lightTypeOf(const char* text)
{
    static const char* const types[] = {"DIRECTIONAL", "POINT", "SPOT", "AMBIENT"};
    for (int i = 0; i < 4; ++i)
        if (is(text, types[i]))
            return i;
    return 0;
}

// Degrees to radians as the editor's lights convert them (π/180 in single precision).
constexpr float kRadiansPerDegree = 0.017453292f;
} // namespace

Light3DReader* Light3DReader::getInstance()
{
    static Light3DReader* instance = new (std::nothrow) Light3DReader();
    return instance;
}

rook::Ref* Light3DReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> Light3DReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                            flatbuffers::FlatBufferBuilder* builder)
{
    auto node3DOptions = Node3DReader::getInstance()->buildOptionsFromXml(object, builder);
    // The editor's defaults, which differ from the table's: the four are always written.
    bool enabled = true;
    int type = 0, flag = 0;
    float intensity = 1, range = 5, outerAngle = 30;
    // Attributes that are absent leave the defaults above in force: a light with only Type="POINT"
    // is stored as type 1, enabled, with intensity 1 and range 5.
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        const char* key = a->Name();
        const char* value = a->Value();
        if (is(key, "Enable"))
            enabled = xml::toBool(value);
        else if (is(key, "Type"))
            type = lightTypeOf(value);
        else if (is(key, "Flag"))
            flag = Sprite3DReader::lightFlagOf(value);
        else if (is(key, "Intensity"))
            intensity = xml::toFloat(value);
        else if (is(key, "Range"))
            range = xml::toFloat(value);
        else if (is(key, "OuterAngle"))
            outerAngle = xml::toFloat(value);
    }
    // The Node3D table is already finished by now, as FlatBuffers requires; its generic offset is
    // only given back its real type.
    auto options = flatbuffers::CreateLight3DProps(*builder, flatbuffers::Offset<flatbuffers::Node3DProps>(node3DOptions.o),
                                                   enabled, type, flag, intensity, range, outerAngle);
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

bool Light3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void Light3DReader::applyOptions(rook::Node* node, const flatbuffers::Table* options)
{
    const flatbuffers::Light3DProps* p = props(options);
    // Node3DReader takes a generic table, so the nested one is cast back to that type. Without
    // options it receives null.
    Node3DReader::getInstance()->applyOptions(
        node, reinterpret_cast<const flatbuffers::Table*>(p != nullptr ? p->node3DOptions() : nullptr));
}

rook::Node* Light3DReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    rook::Node* holder = rook::Node::create();
    const flatbuffers::Light3DProps* p = props(options);
    // Without a table the caller still gets a bare holder; null means that the node itself could
    // not be created.
    if (holder == nullptr || p == nullptr)
        return holder;
    // The table has no colour field of its own, so each light is created white.
    const rook::Color3B white(255, 255, 255);
    // A fixed local direction along +z for the directional and spot lights. Aiming them is left to
    // the rotation of the holder.
    const rook::Vec3 forward(0, 0, 1);
    rook::BaseLight* light = nullptr;
    switch (p->type()) {
    case 0:
        light = rook::DirectionLight::create(forward, white);
        break;
    case 1:
        light = rook::PointLight::create(rook::Vec3::ZERO, white, p->range());
        break;
    case 2:
        // The editor gives the full cone in degrees, while the light takes the half angle in
        // radians: the default 30 becomes 15 degrees, about 0.262. The inner angle is fixed at 0.
        light = rook::SpotLight::create(forward, rook::Vec3::ZERO, white, 0, p->outerAngle() * 0.5f * kRadiansPerDegree,
                                        p->range());
        break;
    case 3:
        light = rook::AmbientLight::create(white);
        break;
    // A type outside 0 to 3 makes no light, but the holder is still returned with its options, so
    // its place in the scene is kept.
    default:
        break;
    }
    // These settings are common to the four kinds, so they are made once through BaseLight. The
    // flag is cast without a range check and must already be a LightFlag value.
    if (light != nullptr) {
        light->setIntensity(p->intensity());
        light->setEnabled(p->enabled());
        light->setLightFlag(static_cast<rook::LightFlag>(p->flag()));
        holder->addChild(light);
    }
    applyOptions(holder, options);
    return holder;
}

} // namespace rookstudio
