#include "tests/particle3d/PUTestKit.h"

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

} // namespace rooktest
