/*
 * Makes the recording components and turns trees of script objects into live particle systems. A
 * component description passes from techniqueWith through makeWith to make, which writes it to a
 * script file and loads that file; technique then picks the child out of the loaded system. The
 * components made here are autoreleased, so they must be used or retained before TearDown clears
 * the pool.
 */
#include "tests/particle3d/PUTestKit.h"

#include "rook/foundation/AutoreleasePool.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"

using namespace rook;

namespace rooktest {

TestEmitter* TestEmitter::create()
{
    auto* emitter = new TestEmitter();
    emitter->autorelease();
    return emitter;
}

PUEmitter* TestEmitter::clone()
{
    TestEmitter* emitter = create();
    copyAttributesTo(emitter);
    return emitter;
}

std::vector<std::string>& Journal::lines()
{
    // One journal serves the whole process and TearDown does not empty it, so lines carry over
    // between tests until something clears them.
    static std::vector<std::string> journal;
    return journal;
}

RecordingAffector* RecordingAffector::create(const std::string& name)
{
    auto* affector = new RecordingAffector();
    affector->setName(name);
    affector->autorelease();
    return affector;
}

RecordingObserver* RecordingObserver::create()
{
    auto* observer = new RecordingObserver();
    observer->autorelease();
    return observer;
}

RecordingRender* RecordingRender::create()
{
    auto* render = new RecordingRender();
    render->autorelease();
    return render;
}

PURender* RecordingRender::clone()
{
    RecordingRender* render = create();
    copyAttributesTo(render);
    return render;
}

void ScriptFixture::TearDown()
{
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

PUParticleSystem3D* ScriptFixture::make(const std::vector<ScriptObject>& objects)
{
    // The counter gives each script of a test its own path, s0.pu and then s1.pu, so no system is
    // loaded from an overwritten file.
    const std::string path = dir.write("scripts/s" + std::to_string(scripts++) + ".pu", scriptOf(objects));
    return PUParticleSystem3D::create(path);
}

PUParticleSystem3D* ScriptFixture::technique(PUParticleSystem3D* system, size_t i)
{
    // A null system gives null, which lets techniqueWith chain the calls without checking the
    // load.
    if (!system || i >= system->getChildrenCount())
        return nullptr;
    return dynamic_cast<PUParticleSystem3D*>(system->getChildren()[i]);
}

PUParticleSystem3D* ScriptFixture::makeWith(const ScriptObject& component)
{
    return make({ScriptObject("system", {"s"}).object(ScriptObject("technique", {"t"}).object(component))});
}

PUParticleSystem3D* ScriptFixture::techniqueWith(const std::string& className, const std::vector<std::string>& header,
                                                 const Lines& lines, const std::vector<ScriptObject>& objects)
{
    ScriptObject component(className, header);
    for (const auto& line : lines)
        component.property(line.first, line.second);
    for (const ScriptObject& object : objects)
        component.object(object);
    return technique(makeWith(component));
}

} // namespace rooktest
