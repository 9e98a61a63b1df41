/*
 * Runs one technique of a particle effect: pools of records built once, emitters that draw on
 * them, and an update that ages, changes, moves and expires the live ones. A frame enters at
 * update and goes on to forceUpdate, which prepares if needed, refreshes the derived transform,
 * emits, then runs the pre, main and post phases. Visual particles take one of three routes
 * through the main phase (record by record, by stages in blocks, or in one fused pass), and all
 * three must leave a particle the same. Emitter and technique records carry clones, through which
 * emission and update recurse.
 */
#include "rook/particle3d/pu/PUParticleSystem3D.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <new>
#include <utility>

#include "rook/foundation/Log.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/particle3d/pu/PUListener.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUSaturating.h"
#include "rook/particle3d/pu/PUTurn.h"
#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/affectors/PUAffectorManager.h"
#include "rook/particle3d/pu/affectors/PUParticleKernels.h"
#include "rook/particle3d/pu/behaviours/PUBehaviour.h"
#include "rook/particle3d/pu/behaviours/PUSlaveBehaviour.h"
#include "rook/particle3d/pu/emitters/PUEmitter.h"
#include "rook/particle3d/pu/emitters/PUEmitterManager.h"
#include "rook/particle3d/pu/materials/PUMaterialCache.h"
#include "rook/particle3d/pu/observers/PUObserver.h"
#include "rook/particle3d/pu/observers/PUObserverManager.h"
#include "rook/particle3d/pu/renders/PURender.h"
#include "rook/particle3d/pu/script/PUScriptCompiler.h"
#include "rook/particle3d/pu/script/PUTranslateManager.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {

namespace {

PUParticle3D* asPU(Particle3D* particle)
{
    return static_cast<PUParticle3D*>(particle);
}

// The cast is unchecked, so the record must be of type TECHNIQUE. The pools of
// _emittedSystemParticlePool are filled with that type alone; a visual record's entity is null.
PUParticleSystem3D* techniqueOf(const PUParticle3D* particle)
{
    return static_cast<PUParticleSystem3D*>(particle->entity);
}

PUEmitter* emitterOf(const PUParticle3D* particle)
{
    return static_cast<PUEmitter*>(particle->entity);
}

PUAffector* asPU(Particle3DAffector* affector)
{
    return static_cast<PUAffector*>(affector);
}

// Calls f on the entity of every active particle of every pool of the map.
template <class Entity, class F>
void forEachActiveEntity(PUParticleSystem3D::ParticlePoolMap& pools, F f)
{
    // The caller must name the Entity that fits the map, PUEmitter for the emitter pools and
    // PUParticleSystem3D for the technique pools, as nothing here checks it.
    for (auto& entry : pools)
        for (Particle3D* particle : entry.second.activeList())
            f(static_cast<Entity*>(asPU(particle)->entity));
}

} // namespace

PUParticleSystem3D::PUParticleSystem3D()
{
    // Replaces the base's quota of 0, so that a technique given no quota still gets 500 visual
    // records.
    _particleQuota = 500;
}

PUParticleSystem3D::~PUParticleSystem3D()
{
    _state = State::STOP;
    // Must come before the removals below, for it calls unPrepare on the emitters and behaviour
    // templates that they release.
    unPrepared();
    // Techniques below that hold each other (slave emitters of each other's technique) let go
    // of each other first, or neither would go with this system: a slave emitter holds its
    // master from its prepare to its unprepare, and being disabled but while it emits, it is
    // not unprepared with its technique. (Unpreparing a technique can take nodes of its render
    // from this system's children, hence the copy.)
    std::vector<PUParticleSystem3D*> techniques;
    for (Node* child : getChildren())
        if (auto* technique = dynamic_cast<PUParticleSystem3D*>(child))
            techniques.push_back(technique);
    for (PUParticleSystem3D* technique : techniques) {
        technique->unPrepared();
        // unPrepared passes over disabled emitters and returns at once for a technique that is not
        // prepared; this loop reaches the disabled ones in both cases.
        for (PUEmitter* emitter : technique->_emitters)
            if (!emitter->isEnabled())
                emitter->unPrepare();
    }
    // With the records gone first, removeAllEmitter finds no active particle whose parentEmitter
    // it would have to clear.
    deleteAllParticles();
    removeAllEmitter();
    removerAllObserver();
    removeAllBehaviourTemplate();
    // Those still listening (whatever outlives this technique) let go of it.
    const std::vector<PUListener*> listeners = _listeners;
    // The list is emptied before the notices go out from the copy, so a listener that calls
    // removeListener in answer finds nothing to erase and does not disturb the loop.
    removeAllListener();
    for (PUListener* listener : listeners)
        listener->particleSystemGone(this);
}

PUParticleSystem3D* PUParticleSystem3D::create()
{
    auto* system = new (std::nothrow) PUParticleSystem3D();
    if (!system)
        return nullptr;
    if (!system->init()) {
        delete system;
        return nullptr;
    }
    // From here the autorelease pool holds the only reference: a caller that keeps the system must
    // retain it or add it to a parent. Before this point nothing else knows the object, which is
    // why a failed init deletes it directly.
    system->autorelease();
    return system;
}

PUParticleSystem3D* PUParticleSystem3D::create(const std::string& filePath)
{
    auto* system = new (std::nothrow) PUParticleSystem3D();
    if (!system)
        return nullptr;
    // A script that yields nothing fails here just as init does, so the caller gets null and never
    // a system without its script.
    if (!system->init() || !system->initWithFilePath(filePath)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

PUParticleSystem3D* PUParticleSystem3D::create(const std::string& filePath, const std::string& materialPath)
{
    auto* system = new (std::nothrow) PUParticleSystem3D();
    if (!system)
        return nullptr;
    if (!system->init() || !system->initWithFilePathAndMaterialPath(filePath, materialPath)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

// ---- building from a script ----

bool PUParticleSystem3D::initWithFilePath(const std::string& filePath)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filePath);

    // The "materials" folder beside the folder that holds the script.
    std::string materialFolder = "materials";
    // "/res/fx/scripts/a.pu" gives the directory "/res/fx/scripts" and then "/res/fx/materials". A
    // path with fewer than two slashes, such as "scripts/a.pu", has no parent folder to name and
    // keeps plain "materials".
    const size_t slash = fullPath.find_last_of('/');
    if (slash != std::string::npos) {
        const std::string directory = fullPath.substr(0, slash);
        const size_t parentSlash = directory.find_last_of('/');
        if (parentSlash != std::string::npos)
            materialFolder = directory.substr(0, parentSlash + 1) + "materials";
    }

    // Each folder is searched at most once per run.
    static std::vector<std::string> searchedFolders;
    if (std::find(searchedFolders.begin(), searchedFolders.end(), materialFolder) == searchedFolders.end()) {
        // The materials are loaded before initSystem translates the script, and the folder is
        // noted whether or not anything was found in it.
        PUMaterialCache::Instance()->loadMaterialsFromSearchPaths(materialFolder);
        searchedFolders.push_back(materialFolder);
    }
    return initSystem(fullPath);
}

bool PUParticleSystem3D::initWithFilePathAndMaterialPath(const std::string& filePath, const std::string& materialPath)
{
    FileUtils* files = FileUtils::getInstance();
    // Loads on each call: the list of searched folders kept by initWithFilePath plays no part
    // here.
    PUMaterialCache::Instance()->loadMaterials(files->fullPathForFilename(materialPath));
    return initSystem(files->fullPathForFilename(filePath));
}

bool PUParticleSystem3D::initSystem(const std::string& filePath)
{
    bool isFirstCompile = true;
    const PUAbstractNodeList* list = PUScriptCompiler::Instance()->compile(filePath, isFirstCompile);
    // Returns before the translation, so a failed compile adds no components to this system.
    if (!list || list->empty())
        return false;
    PUTranslateManager::Instance()->translateParticleSystem(this, list);
    return true;
}

// ---- run control ----

void PUParticleSystem3D::startParticleSystem()
{
    // The first call sets the state to STOP down the whole tree; the second sends notifyStop to
    // this technique's components and unprepares it. The next update therefore prepares anew, with
    // the elapsed time back at 0 and no particle left from the run before.
    stopParticleSystem();
    forceStopParticleSystem();

    if (_render)
        _render->notifyStart();
    for (PUObserver* observer : _observers)
        observer->notifyStart();
    for (PUEmitter* emitter : _emitters)
        emitter->notifyStart();
    for (Particle3DAffector* affector : _affectors)
        asPU(affector)->notifyStart();
    // Needed on each start, because forceStopParticleSystem has just unscheduled the update.
    scheduleUpdate();
    _state = State::RUNNING;

    for (Node* child : getChildren()) {
        if (auto* system = dynamic_cast<PUParticleSystem3D*>(child)) {
            // Set before the child's first update: prepared takes the scale velocity from the
            // parent, and processMotion asks the parent whether it keeps particles local.
            system->_parentParticleSystem = this;
            system->startParticleSystem();
        }
    }
}

void PUParticleSystem3D::stopParticleSystem()
{
    // Only the state changes. Emission ends, since executeEmitParticles returns on STOP, while the
    // particles already alive run out their lives; update calls forceStopParticleSystem once none
    // is left.
    _state = State::STOP;
    for (Node* child : getChildren())
        if (auto* system = dynamic_cast<PUParticleSystem3D*>(child))
            system->stopParticleSystem();
}

void PUParticleSystem3D::pauseParticleSystem()
{
    if (_state == State::RUNNING) {
        for (PUEmitter* emitter : _emitters)
            emitter->notifyPause();
        for (Particle3DAffector* affector : _affectors)
            asPU(affector)->notifyPause();
        _state = State::PAUSE;
    }
    // The children are told whatever this technique's own state is, for each of them tests its
    // own.
    for (Node* child : getChildren())
        if (auto* system = dynamic_cast<PUParticleSystem3D*>(child))
            system->pauseParticleSystem();
}

void PUParticleSystem3D::resumeParticleSystem()
{
    // Only a paused technique wakes, so a resume does not restart one that was stopped.
    if (_state == State::PAUSE) {
        for (PUEmitter* emitter : _emitters)
            emitter->notifyResume();
        for (Particle3DAffector* affector : _affectors)
            asPU(affector)->notifyResume();
        _state = State::RUNNING;
    }
    for (Node* child : getChildren())
        if (auto* system = dynamic_cast<PUParticleSystem3D*>(child))
            system->resumeParticleSystem();
}

void PUParticleSystem3D::forceStopParticleSystem()
{
    if (_render)
        _render->notifyStop();
    for (PUObserver* observer : _observers)
        observer->notifyStop();
    for (PUEmitter* emitter : _emitters)
        emitter->notifyStop();
    for (Particle3DAffector* affector : _affectors)
        asPU(affector)->notifyStop();
    unscheduleUpdate();
    // Comes after the notifyStop calls, so the components hear of the stop while the particles are
    // still active; this is what sends the particles back to their pools.
    unPrepared();
}

void PUParticleSystem3D::update(float delta)
{
    // A technique marked for emission is driven by forceUpdate, called from processParticle of the
    // technique that emits it. Running it from the scheduler too would update it twice a frame.
    if (!_isEnabled || _isMarkedForEmission)
        return;
    if (_state == State::PAUSE)
        return;
    // Particles of emitted techniques count as well, so a stopped technique goes on updating until
    // the last of those has expired.
    if (_state == State::STOP && getAliveParticleCount() <= 0) {
        forceStopParticleSystem();
        return;
    }
    forceUpdate(delta);
}

// Holds the technique's node-to-world transform for as long as it lives (the outermost of nested
// holds); nothing for a technique marked for emission, whose derived values are its own.
class PUParticleSystem3D::HoldTransform {
public:
    // Null when an outer hold is in force, so that the destructor of an inner one does not end the
    // outer one's hold early.
    explicit HoldTransform(PUParticleSystem3D* technique)
        : _technique(technique->_transformHeld || technique->_isMarkedForEmission ? nullptr : technique)
    {
        if (!_technique)
            return;
        _technique->_heldWorld = _technique->getNodeToWorldTransform();
        _technique->_heldDecomposed = false;
        // Raised last: the derived getters read _heldWorld as soon as this is set, and the lowered
        // _heldDecomposed tells them that the scale and rotation of the last hold are stale.
        _technique->_transformHeld = true;
    }
    ~HoldTransform()
    {
        if (_technique)
            _technique->_transformHeld = false;
    }
    // A copy would end the same hold twice, the first time too early.
    HoldTransform(const HoldTransform&) = delete;
    HoldTransform& operator=(const HoldTransform&) = delete;

private:
    PUParticleSystem3D* _technique;
};

void PUParticleSystem3D::forceUpdate(float delta)
{
    const HoldTransform hold(this);
    // Must run before _latestOrientation is replaced below, since the offset is the turn from last
    // frame's orientation to the present one.
    if (!_emitters.empty())
        calulateRotationOffset();

    // On the first frame this sets _latestPosition to the present position, so the difference
    // taken next is zero and not a jump from wherever the position stood before.
    prepared();

    const Vec3 currentPosition = getDerivedPosition();
    _latestPositionDiff = currentPosition - _latestPosition;
    _latestPosition = currentPosition;
    _latestOrientation = getDerivedOrientation();

    if (!_emitters.empty()) {
        // Emission comes first, so a new particle goes through the phases of the same frame with
        // EMITTED still set. Affectors already work on it and its life is already shortened by the
        // frame.
        emitParticles(delta);
        preUpdator(delta);
        updator(delta);
        postUpdator(delta);
    }
    // Advanced after the phases, so through the whole first frame after a prepare it still reads
    // 0.
    _timeElapsedSinceStart += delta;
}

// ---- preparing ----

PURender* PUParticleSystem3D::getPURender() const
{
    return static_cast<PURender*>(_render);
}

void PUParticleSystem3D::setRender(Particle3DRender* render)
{
    if (render == _render)
        return;
    // The old render is unprepared while it is still held. The new one then catches up on the
    // prepare it missed, unless the technique was found to be over the byte limit and so has no
    // records to draw.
    if (_prepared && _render)
        getPURender()->unPrepare();
    ParticleSystem3D::setRender(render);
    if (_prepared && _render && _recordLimit != RecordLimit::OVER)
        getPURender()->prepare();
}

namespace {

// Atomic, so that it can be set while another thread reads it. recordsWithinLimit reads it once,
// which gives the whole count a single limit.
std::atomic<uint64_t> s_maxBytes{PUParticleSystem3D::DEFAULT_MAX_BYTES};

// The count of what first prepares make, over a technique and the techniques it emits.
struct ByteCount {
    uint64_t limit = 0;
    std::vector<const PUParticleSystem3D*> path;   // the techniques being counted, outermost first
    // Results by technique: one that several emitters emit is worked out once, although each of
    // those emitters still adds its bytes to the total.
    std::vector<std::pair<const PUParticleSystem3D*, uint64_t>> counted;
    bool endless = false;   // a technique emits itself through the techniques it emits
};

// The bytes of what the first prepare of technique makes (see PUParticleSystem3D::getMaxBytes);
// once past the limit, some count above it.
uint64_t bytesOf(const PUParticleSystem3D* technique, ByteCount& count)
{
    for (const auto& done : count.counted)
        if (done.first == technique)
            return done.second;
    // A technique met while still on the path leads back to itself, as when A emits B and B emits
    // A. UINT64_MAX then saturates the sums of the callers, and endless tells a loop from mere
    // size.
    if (std::find(count.path.begin(), count.path.end(), technique) != count.path.end()) {
        count.endless = true;
        return UINT64_MAX;
    }
    count.path.push_back(technique);
    const uint64_t quota = technique->getParticleQuota();
    const uint64_t perRecord = PUParticleSystem3D::bytesPerRecord() + technique->getBehaviourTemplates().size() *
                                                                          PUParticleSystem3D::bytesPerBehaviourCopy();
    // With a quota of 500 and one behaviour template this is 500 * (bytesPerRecord +
    // bytesPerBehaviourCopy). It saturates because a product that wrapped round could come out
    // below the limit.
    uint64_t total = puSaturatingProduct(quota, perRecord);
    if (const PURender* render = technique->getPURender())
        total = puSaturatingAdd(total, render->preparedBytes(technique->getParticleQuota()));
    for (const PUEmitter* emitter : technique->getEmitters()) {
        // The total only grows, so once it is past the limit the remaining emitters, and the
        // techniques below them, need no visit.
        if (total > count.limit)
            break;
        // Mirrors createParticlePools: an emitter without a target gets no records there and so
        // costs nothing here.
        if (emitter->getEmitsType() == PUParticle3D::EMITTER) {
            if (emitter->findEmitsEntity())
                total = puSaturatingAdd(total, puSaturatingProduct(technique->getEmittedEmitterQuota(),
                                                                   perRecord + PUParticleSystem3D::COMPONENT_BYTES));
        } else if (emitter->getEmitsType() == PUParticle3D::TECHNIQUE && technique->getEmittedSystemQuota() > 0) {
            // Reached only with a system quota above 0. With 0 no clone is made, so the target is
            // not visited and cannot count as a loop either.
            if (auto* emitted = static_cast<const PUParticleSystem3D*>(emitter->findEmitsEntity())) {
                // The clone's node and components, and what it makes in turn.
                const uint64_t components = 1 + emitted->getEmitters().size() + emitted->getAffectors().size()
                                            + emitted->getObservers().size()
                                            + emitted->getBehaviourTemplates().size() + (emitted->getRender() ? 1 : 0);
                // A target with 1 emitter, 2 affectors and a render has 1 + 1 + 2 + 1 = 5
                // components, each charged COMPONENT_BYTES. The pools the clone fills for itself
                // come from the recursive call.
                const uint64_t clone = puSaturatingAdd(perRecord + components * PUParticleSystem3D::COMPONENT_BYTES,
                                                       bytesOf(emitted, count));
                total = puSaturatingAdd(total, puSaturatingProduct(technique->getEmittedSystemQuota(), clone));
            }
        }
    }
    // Taken off the path before the result is stored, so that meeting this technique again through
    // another emitter is a repeat and not a loop.
    count.path.pop_back();
    count.counted.emplace_back(technique, total);
    return total;
}

} // namespace

void PUParticleSystem3D::setMaxBytes(uint64_t bytes)
{
    // Applies to techniques checked from now on. One already judged keeps its verdict until
    // deleteAllParticles sets it back to UNCHECKED.
    s_maxBytes = bytes;
}

uint64_t PUParticleSystem3D::getMaxBytes()
{
    return s_maxBytes;
}

uint64_t PUParticleSystem3D::bytesPerRecord()
{
    // The record and the node of the pool's list that holds it.
    return sizeof(PUParticle3D) + sizeof(ParticlePool::List::value_type) + 2 * sizeof(void*);
}

uint64_t PUParticleSystem3D::bytesPerBehaviourCopy()
{
    // The one kind there is, and the record's pointer to it.
    return sizeof(PUSlaveBehaviour) + sizeof(PUBehaviour*);
}

bool PUParticleSystem3D::recordsWithinLimit()
{
    ByteCount count;
    count.limit = getMaxBytes();
    const uint64_t bytes = bytesOf(this, count);
    // Tested before the size, because a loop returns UINT64_MAX: it would be reported as mere
    // size, and with a limit of UINT64_MAX it would not exceed the limit at all.
    if (count.endless) {
        RKLOG("PUParticleSystem3D: technique \"%s\" emits itself through the techniques it emits; it makes no "
              "particle records",
              getName().c_str());
        return false;
    }
    // A count equal to the limit still passes.
    if (bytes > count.limit) {
        RKLOG("PUParticleSystem3D: technique \"%s\" asks for more than %" PRIu64 " bytes of particle records; it "
              "makes none",
              getName().c_str(), count.limit);
        return false;
    }
    return true;
}

void PUParticleSystem3D::prepared()
{
    if (!_prepared) {
        // The verdict is reached before the render or any pool allocates, and it is kept: later
        // prepares skip the count as long as the pools stand.
        if (!_poolPrepared && _recordLimit == RecordLimit::UNCHECKED)
            _recordLimit = recordsWithinLimit() ? RecordLimit::WITHIN : RecordLimit::OVER;
        if (_render && _recordLimit != RecordLimit::OVER)
            getPURender()->prepare();
        // createParticlePools below clones these templates and asks the emitters for their
        // targets, so both are prepared ahead of it.
        for (PUBehaviour* behaviour : _behaviourTemplates)
            behaviour->prepare();
        for (PUEmitter* emitter : _emitters)
            emitter->prepare();
        for (Particle3DAffector* affector : _affectors)
            asPU(affector)->prepare();

        if (!_poolPrepared) {
            if (_recordLimit != RecordLimit::OVER)
                createParticlePools();
            // Set even when the limit refused the records, so the technique runs on with empty
            // pools and does not log again. The pools outlast unPrepared, so a restart uses the
            // same records instead of allocating new ones.
            _poolPrepared = true;
        }

        _prepared = true;
        _timeElapsedSinceStart = 0.0f;
        _latestPosition = getDerivedPosition();
        if (_parentParticleSystem)
            _particleSystemScaleVelocity = _parentParticleSystem->getParticleSystemScaleVelocity();
    }
    // Sent on each call and not just on the first, so that the components follow a node whose
    // scale changes while it runs.
    if (!_emitters.empty())
        notifyRescaled(getDerivedScale());
}

void PUParticleSystem3D::createParticlePools()
{
    auto makeRecord = [this](PUParticle3D::ParticleType type, Ref* entity) -> PUParticle3D* {
        auto* particle = new (std::nothrow) PUParticle3D();
        if (!particle)
            return nullptr;
        particle->particleType = type;
        // The record takes a reference of its own. A cloned technique comes back autoreleased, so
        // from the end of the frame this reference is what keeps it alive.
        particle->setEntity(entity);
        particle->copyBehaviours(_behaviourTemplates);
        return particle;
    };

    for (PUEmitter* emitter : _emitters) {
        if (emitter->getEmitsType() == PUParticle3D::EMITTER) {
            // An emitter whose target was not found has nothing to clone: its pool stays empty.
            auto* emitted = static_cast<PUEmitter*>(emitter->getEmitsEntity());
            if (!emitted)
                continue;
            // Keyed by the target's own name, while executeEmitParticles looks the pool up by
            // getEmitsName, so the two must be equal. Two emitters with the same target share one
            // pool, and each adds a full quota to it.
            ParticlePool& pool = _emittedEmitterParticlePool[emitted->getName()];
            for (uint32_t i = 0; i < _emittedEmitterQuota; ++i) {
                PUEmitter* clone = emitted->clone();
                if (PUParticle3D* particle = clone ? makeRecord(PUParticle3D::EMITTER, clone) : nullptr)
                    pool.addFree(particle);
            }
        } else if (emitter->getEmitsType() == PUParticle3D::TECHNIQUE) {
            auto* emitted = static_cast<PUParticleSystem3D*>(emitter->getEmitsEntity());
            if (!emitted)
                continue;
            ParticlePool& pool = _emittedSystemParticlePool[emitted->getName()];
            for (uint32_t i = 0; i < _emittedSystemQuota; ++i) {
                PUParticleSystem3D* clone = emitted->clone();
                if (!clone)
                    continue;
                if (PUParticle3D* particle = makeRecord(PUParticle3D::TECHNIQUE, clone))
                    pool.addFree(particle);
                // The count made for the outer technique took in this clone with all it makes, so
                // it is not counted again. Preparing it here builds its pools now and not in the
                // middle of an emission.
                clone->_recordLimit = RecordLimit::WITHIN;
                clone->prepared();
            }
        }
    }

    // A record that cannot be allocated is skipped: the pool is then smaller than the quota, and
    // emission ends earlier when it runs dry.
    for (uint32_t i = 0; i < _particleQuota; ++i)
        if (PUParticle3D* particle = makeRecord(PUParticle3D::VISUAL, nullptr))
            _particlePool.addFree(particle);
    // Noted when the records are made, as they keep their behaviour copies even if the templates
    // are removed later.
    _recordsCarryBehaviours = !_behaviourTemplates.empty();
}

void PUParticleSystem3D::unPrepared()
{
    if (!_prepared)
        return;
    if (_render)
        getPURender()->unPrepare();
    for (PUBehaviour* behaviour : _behaviourTemplates)
        behaviour->unPrepare();
    for (PUEmitter* emitter : _emitters)
        if (emitter->isEnabled())
            emitter->unPrepare();
    for (Particle3DAffector* affector : _affectors)
        if (affector->isEnabled())
            asPU(affector)->unPrepare();

    // Records go back to the free side of their pools and stay allocated; deleteAllParticles is
    // what frees them.
    _particlePool.releaseAll();
    for (auto& entry : _emittedEmitterParticlePool) {
        // The carried emitters must be unprepared before releaseAll, which empties the active list
        // they are found through. The techniques below follow the same order.
        for (Particle3D* particle : entry.second.activeList())
            emitterOf(asPU(particle))->unPrepare();
        entry.second.releaseAll();
    }
    for (auto& entry : _emittedSystemParticlePool) {
        for (Particle3D* particle : entry.second.activeList())
            techniqueOf(asPU(particle))->unPrepared();
        entry.second.releaseAll();
    }
    _prepared = false;
}

void PUParticleSystem3D::notifyRescaled(const Vec3& scale)
{
    if (_render)
        _render->notifyRescaled(scale);
    for (PUEmitter* emitter : _emitters)
        emitter->notifyRescaled(scale);
    for (Particle3DAffector* affector : _affectors)
        asPU(affector)->notifyRescaled(scale);
    for (PUObserver* observer : _observers)
        observer->notifyRescaled(scale);
    // Carried clones are not in this technique's own lists, so they are reached through the active
    // records. An emitted technique that has emitters later sends its components its own scale,
    // when forceUpdate prepares it.
    forEachActiveEntity<PUEmitter>(_emittedEmitterParticlePool,
                                   [&scale](PUEmitter* emitter) { emitter->notifyRescaled(scale); });
    forEachActiveEntity<PUParticleSystem3D>(_emittedSystemParticlePool,
                                            [&scale](PUParticleSystem3D* system) { system->notifyRescaled(scale); });
}

// ---- emission ----

void PUParticleSystem3D::emitParticles(float elapsed)
{
    for (PUEmitter* emitter : _emitters) {
        // Such an emitter serves as the pattern for clones. The clones emit from processParticle,
        // each for the particle that carries it.
        if (emitter->isMarkedForEmission())
            continue;
        const unsigned requested = emitter->calculateRequestedParticles(elapsed);
        executeEmitParticles(emitter, requested, elapsed);
    }
}

void PUParticleSystem3D::forceEmission(PUEmitter* emitter, unsigned requested)
{
    if (!_isEnabled || !emitter)
        return;
    // Particles name their emitter by a bare pointer, so an emitter of another technique is
    // retained for as long as records here may point at it, until deleteAllParticles. The two
    // searches keep this to one reference per emitter, however often it emits.
    if (requested > 0 && std::find(_emitters.begin(), _emitters.end(), emitter) == _emitters.end()
        && std::find(_foreignEmitters.begin(), _foreignEmitters.end(), emitter) == _foreignEmitters.end()) {
        emitter->retain();
        _foreignEmitters.push_back(emitter);
    }
    // With an elapsed time of 0 the whole burst belongs to one moment: emitParticles moves none of
    // its particles ahead.
    executeEmitParticles(emitter, requested, 0.0f);
}

void PUParticleSystem3D::executeEmitParticles(PUEmitter* emitter, unsigned requested, float elapsed)
{
    if (_state == State::STOP)
        return;
    switch (emitter->getEmitsType()) {
    case PUParticle3D::VISUAL:
        emitParticles(_particlePool, emitter, requested, elapsed);
        break;
    case PUParticle3D::EMITTER:
        // A name without a pool gets an empty one here, from which nothing can be taken. Its mere
        // presence also makes emittersMayKeepLocal answer true.
        emitParticles(_emittedEmitterParticlePool[emitter->getEmitsName()], emitter, requested, elapsed);
        break;
    case PUParticle3D::TECHNIQUE:
        emitParticles(_emittedSystemParticlePool[emitter->getEmitsName()], emitter, requested, elapsed);
        break;
    default:
        break;
    }
}

void PUParticleSystem3D::emitParticles(ParticlePool& pool, PUEmitter* emitter, unsigned requested, float elapsed)
{
    // Remembered for emittersMayKeepLocal, which can only look at the emitters in _emitters.
    // Clones carried by emitter particles count as foreign too. Once the flag is set the search is
    // skipped.
    if (!_foreignEmission && requested > 0 && std::find(_emitters.begin(), _emitters.end(), emitter) == _emitters.end())
        _foreignEmission = true;
    const Vec3 scale = getDerivedScale();
    Mat4 rotation;
    Mat4::createRotation(getDerivedOrientation(), &rotation);
    if (requested == 0)
        return;
    // Follows the return on 0, which would divide by zero. With 4 particles requested over 0.2 s
    // the step is 0.05, so they are moved ahead by 0, 0.05, 0.10 and 0.15 s of travel and do not
    // start in one clump.
    const float timeInc = elapsed / static_cast<float>(requested);
    float timePoint = 0.0f;
    for (unsigned i = 0; i < requested; ++i) {
        PUParticle3D* particle = asPU(pool.takeFree());
        // The pool has run dry: the rest of the request is dropped, and the emitter is not told.
        if (!particle)
            return;
        // Flags and behaviours are reset before the emitter fills the record, so what the emitter
        // sets has the last word.
        particle->initForEmission();
        emitter->initParticleForEmission(particle);

        // Both directions are turned by the technique's derived orientation before affectors and
        // listeners see the particle.
        Vec3 turned;
        rotation.transformVector(particle->direction, &turned);
        particle->direction = turned;
        rotation.transformVector(particle->emissionDirection, &turned);
        particle->emissionDirection = turned;

        for (Particle3DAffector* affector : _affectors)
            if (affector->isEnabled())
                asPU(affector)->initParticleForEmission(particle);
        for (PUListener* listener : _listeners)
            listener->particleEmitted(this, particle);

        const Vec3& d = particle->direction;
        // The lead is added last: affectors and listeners have seen the particle without it, and
        // it follows the direction the affectors left. The scale works on each axis by itself.
        particle->position += Vec3(scale.x * d.x, scale.y * d.y, scale.z * d.z) * _particleSystemScaleVelocity * timePoint;
        timePoint += timeInc;
    }
}

// ---- the update phases ----

void PUParticleSystem3D::preUpdator(float elapsed)
{
    for (PUEmitter* emitter : _emitters)
        if (!emitter->isEmitterDone())
            emitter->preUpdateEmitter(elapsed);
    for (Particle3DAffector* affector : _affectors)
        if (affector->isEnabled())
            asPU(affector)->preUpdateAffector(elapsed);
    for (PUObserver* observer : _observers)
        if (observer->isEnabled())
            observer->preUpdateObserver(elapsed);
    forEachActiveEntity<PUEmitter>(_emittedEmitterParticlePool,
                                   [elapsed](PUEmitter* emitter) { emitter->preUpdateEmitter(elapsed); });
    forEachActiveEntity<PUParticleSystem3D>(_emittedSystemParticlePool,
                                            [elapsed](PUParticleSystem3D* system) { system->preUpdator(elapsed); });
}

void PUParticleSystem3D::updator(float elapsed)
{
    // Both flags run on through all the pools, visual particles first, so the first particle is
    // reported once for the whole frame and not once for each pool.
    bool firstActiveParticle = true;
    bool firstParticle = true;
    // Only the visual pool can take the route by stages. The records of the other pools carry
    // emitters or techniques that have to be run, which processParticle does.
    if (canUpdateByStage())
        processVisualParticlesByStage(firstActiveParticle, firstParticle, elapsed);
    else
        processParticle(_particlePool, firstActiveParticle, firstParticle, elapsed);
    for (auto& entry : _emittedEmitterParticlePool)
        processParticle(entry.second, firstActiveParticle, firstParticle, elapsed);
    for (auto& entry : _emittedSystemParticlePool)
        processParticle(entry.second, firstActiveParticle, firstParticle, elapsed);
}

void PUParticleSystem3D::postUpdator(float elapsed)
{
    for (PUEmitter* emitter : _emitters)
        if (emitter->isEnabled())
            emitter->postUpdateEmitter(elapsed);
    for (Particle3DAffector* affector : _affectors)
        if (affector->isEnabled())
            asPU(affector)->postUpdateAffector(elapsed);
    for (PUObserver* observer : _observers)
        if (observer->isEnabled())
            observer->postUpdateObserver(elapsed);
    forEachActiveEntity<PUEmitter>(_emittedEmitterParticlePool,
                                   [elapsed](PUEmitter* emitter) { emitter->postUpdateEmitter(elapsed); });
    forEachActiveEntity<PUParticleSystem3D>(_emittedSystemParticlePool,
                                            [elapsed](PUParticleSystem3D* system) { system->postUpdator(elapsed); });
}

void PUParticleSystem3D::processParticle(ParticlePool& pool, bool& firstActiveParticle, bool& firstParticle,
                                         float elapsed)
{
    const Vec3 scale = getDerivedScale();
    PURender* render = getPURender();
    for (Particle3D* record = pool.first(); record; record = pool.next()) {
        PUParticle3D* particle = asPU(record);
        // Strictly less: a particle with 0.1 s left in a frame of 0.1 s lives through it, ends
        // with 0 and expires in the next frame.
        if (particle->timeToLive < elapsed) {
            particle->addEventFlags(PUParticle3D::EXPIRED);
            initParticleForExpiration(particle, elapsed);
            // The record is back in its pool but still read below: the observers get an expired
            // particle too, with its EXPIRED flag set.
            pool.releaseCurrent();
        } else {
            particle->process(elapsed);
            for (PUEmitter* emitter : _emitters)
                if (emitter->isEnabled() && !emitter->isMarkedForEmission())
                    emitter->updateEmitter(particle, elapsed);
            for (Particle3DAffector* affector : _affectors)
                if (affector->isEnabled())
                    asPU(affector)->process(particle, elapsed, firstActiveParticle);
            if (render)
                render->updateRender(particle, elapsed, firstActiveParticle);

            if (_isEnabled) {
                // The technique is given the particle's place before it runs, since the derived
                // position and orientation of a technique marked for emission are simply its own
                // node values.
                if (particle->particleType == PUParticle3D::TECHNIQUE) {
                    PUParticleSystem3D* technique = techniqueOf(particle);
                    technique->setPosition3D(particle->position);
                    technique->setRotationQuat(particle->orientation);
                    technique->forceUpdate(elapsed);
                } else if (particle->particleType == PUParticle3D::EMITTER) {
                    PUEmitter* emitter = emitterOf(particle);
                    emitter->setLocalPosition(particle->position);
                    // The clone emits into this technique's pools. The visual pool has been walked
                    // by then, so visual particles it emits get their first update in the next
                    // frame.
                    executeEmitParticles(emitter, emitter->calculateRequestedParticles(elapsed), elapsed);
                }
            }

            firstActiveParticle = false;
            // Taken after the affectors and before the motion: it is the point from which this
            // frame's travel starts.
            particle->latestPosition = particle->position;
            processMotion(particle, elapsed, scale);
        }

        for (PUObserver* observer : _observers)
            if (observer->isEnabled())
                observer->updateObserver(particle, elapsed, firstParticle);

        // Comes after the motion, which tests EMITTED, and after the observers, which may look at
        // any of the flags. EXPIRED alone survives, until the record is emitted again.
        particle->eventFlags &= PUParticle3D::EXPIRED;
        particle->timeToLive -= elapsed;
        firstParticle = false;
    }
}

bool PUParticleSystem3D::canUpdateByStage() const
{
    // Both behaviour tests are needed: records may carry copies of templates that were removed
    // since, and templates may have been added after the records were made.
    if (!_listeners.empty() || _recordsCarryBehaviours || !_behaviourTemplates.empty())
        return false;
    if (_render && getPURender()->updatesParticles())
        return false;
    for (PUObserver* observer : _observers)
        if (observer->isEnabled())
            return false;
    for (Particle3DAffector* affector : _affectors)
        if (affector->isEnabled() && !asPU(affector)->isParticleLocal())
            return false;
    return true;
}

// Nothing but the stages themselves sees the particles between the stages (see
// canUpdateByStage), and each stage sees the particles in the order of the pool and each
// particle the stages in their order, so every particle ends as processParticle leaves it. The
// pool holds visual particles only: they carry no entity.
void PUParticleSystem3D::processVisualParticlesByStage(bool& firstActiveParticle, bool& firstParticle, float elapsed)
{
    ParticlePool& pool = _particlePool;
    // Leaves both flags as they are, so the first particle of the emitter or technique pools can
    // still count as the first.
    if (pool.activeCount() == 0)
        return;
    const Vec3 scale = getDerivedScale();
    // The pool has an active record, and in processParticle an expiring one lowers this flag as
    // well.
    firstParticle = false;
    PUParticleKernels kernels;
    const bool plain = movesPlainly(scale);
    if (plain && takeKernels(kernels, elapsed)) {
        // Lowered only if some particle outlived the pass: in processParticle, too, an expiring
        // particle does not lower it.
        if (updateInOnePass(kernels, elapsed))
            firstActiveParticle = false;
        return;
    }
    // The live particles go through the stages a block at a time, so that a block's records
    // stay in the cache from one stage to the next.
    constexpr size_t kBlock = 128;
    PUParticle3D* live[kBlock];
    // Nothing joins or leaves the pool but by the walk: no emitter particle emits, no listener
    // hears, a visual particle's expiry touches nothing but itself, and the stages touch
    // nothing but the particles in hand.
    pool.startSweep();
    for (;;) {
        size_t count = 0;
        // The lambda answers true for a record that expires and is to leave the pool, and false
        // for one that stays, which it also gathers in live for the stages.
        pool.sweepOn(kBlock, [&](Particle3D* record) {
            PUParticle3D* particle = asPU(record);
            if (particle->timeToLive < elapsed) {
                expireStaged(particle, elapsed);
                return true;
            }
            particle->process(elapsed);
            live[count++] = particle;
            return false;
        });
        if (count == 0)
            break;
        // The emitters of this system do nothing to the particles of an update (updateEmitter
        // is empty), and the render does not update them (canUpdateByStage).
        for (Particle3DAffector* affector : _affectors)
            if (affector->isEnabled())
                asPU(affector)->processParticles(live, count, elapsed, firstActiveParticle);
        // Lowered only after all the affectors have had the first block, so each of them is told
        // of the first particle.
        firstActiveParticle = false;
        if (plain)
            finishPlainly(live, count, elapsed);
        else
            finishParticles(live, count, elapsed, scale);
    }
}

void PUParticleSystem3D::expireStaged(PUParticle3D* particle, float elapsed)
{
    // Repeats what processParticle does to an expiring record, without the observers, of which
    // none is enabled on this route. The caller's walk then takes the record out of the pool.
    particle->addEventFlags(PUParticle3D::EXPIRED);
    initParticleForExpiration(particle, elapsed);
    particle->eventFlags &= PUParticle3D::EXPIRED;
    particle->timeToLive -= elapsed;
}

bool PUParticleSystem3D::movesPlainly(const Vec3& scale) const
{
    // True when processMotion comes down to position += direction * elapsed: no shift or turn for
    // keeping local, no speed cap, and factors of 1. An emitter that keeps its particles local is
    // not ruled out here; movePlainly asks for that itself.
    const bool parentKeepsLocal = _parentParticleSystem && _parentParticleSystem->isKeepLocal();
    // A product with 1 changes nothing.
    return !_keepLocal && !parentKeepsLocal && !_maxVelocitySet && scale.isOne() && _particleSystemScaleVelocity == 1.0f;
}

void PUParticleSystem3D::finishParticles(PUParticle3D* const* particles, size_t count, float elapsed,
                                         const Vec3& scale)
{
    for (size_t i = 0; i < count; ++i) {
        PUParticle3D* particle = particles[i];
        // Same order as the end of processParticle: the motion tests EMITTED, so the flags may
        // only be cleared after it.
        particle->latestPosition = particle->position;
        processMotion(particle, elapsed, scale);
        particle->eventFlags &= PUParticle3D::EXPIRED;
        particle->timeToLive -= elapsed;
    }
}

namespace {

#if defined(__GNUC__)
// A position or direction of a particle as four floats: read with the float the record holds
// after it (the orientation's first after the position, the time to live after the direction;
// PUParticle3D.h checks the layout), written as three.
using Motion = detail::Lanes4;
inline Motion readMotion(const Vec3& v)
{
    // Reads one float past v, so v must be a value inside a particle record. For a vector that
    // stands alone, such as the kernels' pull, use motionOf.
    return detail::loadLanes(&v.x);
}
inline Motion motionOf(const Vec3& v)
{
    return Motion{v.x, v.y, v.z, 0.0f};
}
inline void writeMotion(Vec3& to, Motion v)
{
    // Two floats and then the third by itself: storing all four would overwrite what follows, for
    // a direction the time to live.
    __builtin_memcpy(&to.x, &v, 2 * sizeof(float));
    to.z = v[2];
}
#else
using Motion = Vec3;
inline Motion readMotion(const Vec3& v)
{
    return v;
}
inline Motion motionOf(const Vec3& v)
{
    return v;
}
inline void writeMotion(Vec3& to, const Motion& v)
{
    to = v;
}
#endif

// A plain motion from position: the direction over the frame, after the shift of an emitter that
// keeps the particle local (asked only when askEmitter: see finishPlainParticle).
inline void movePlainly(PUParticle3D* particle, Motion position, Motion direction, float elapsed, bool askEmitter)
{
    // makeParticleLocal works on the position in the record, so when it answers true the copy in
    // hand is out of date and is read again.
    if (askEmitter && particle->parentEmitter && particle->parentEmitter->makeParticleLocal(particle))
        position = readMotion(particle->position);
    writeMotion(particle->position, position + direction * elapsed);
}

// The end of a live particle's update when it moves plainly (of timeToLive left before, at
// position, going in direction, which it is given): its latest position, its motion (none when
// frozen or just emitted), the event flags but EXPIRED cleared, the frame taken from its life.
// Without askEmitter no emitter that may have emitted the particle keeps particles local
// (PUParticleSystem3D::emittersMayKeepLocal), so none is asked.
inline void finishPlainParticle(PUParticle3D* particle, float timeToLive, Motion position, Motion direction,
                                float elapsed, bool askEmitter = true)
{
#if defined(__GNUC__)
    // Four floats, the fourth over the direction's first (the record holds the direction right
    // after the latest position; PUParticle3D.h checks it), which is written after it.
    detail::storeLanes(&particle->latestPosition.x, position);
#else
    particle->latestPosition = position;
#endif
    writeMotion(particle->direction, direction);
    const uint32_t flags = particle->eventFlags;
    // Most often no flag is set: then none is cleared.
    if (flags == 0) {
        if (!particle->frozen)
            movePlainly(particle, position, direction, elapsed, askEmitter);
    } else {
        // A particle just emitted stays where emitParticles put it for this frame, as in
        // processMotion, but its flag is cleared below so that it moves in the next.
        if (!particle->frozen && !(flags & PUParticle3D::EMITTED))
            movePlainly(particle, position, direction, elapsed, askEmitter);
        particle->eventFlags = flags & PUParticle3D::EXPIRED;
    }
    particle->timeToLive = timeToLive - elapsed;
}

} // namespace

void PUParticleSystem3D::finishPlainly(PUParticle3D* const* particles, size_t count, float elapsed)
{
    for (size_t i = 0; i < count; ++i) {
        PUParticle3D* particle = particles[i];
        // Each particle's emitter is asked here, since askEmitter is left at its default of true.
        finishPlainParticle(particle, particle->timeToLive, readMotion(particle->position),
                            readMotion(particle->direction), elapsed);
    }
}

bool PUParticleSystem3D::emittersMayKeepLocal() const
{
    // Answers true when in doubt: foreign emitters and the clones in the emitter pools are not in
    // _emitters, so their setting is not seen by the loop below. A needless true costs time but
    // does not change the result.
    if (_foreignEmission || !_emittedEmitterParticlePool.empty())
        return true;
    for (const PUEmitter* emitter : _emitters)
        if (emitter->isKeepLocal())
            return true;
    return false;
}

bool PUParticleSystem3D::takeKernels(PUParticleKernels& kernels, float elapsed) const
{
    // A single refusal is enough. The kernels collected up to then are dropped, and the caller
    // runs every enabled affector through the stages instead, so none is applied twice.
    for (Particle3DAffector* affector : _affectors)
        if (affector->isEnabled() && !asPU(affector)->offerKernel(kernels, elapsed))
            return false;
    return true;
}

bool PUParticleSystem3D::updateInOnePass(const PUParticleKernels& kernels, float elapsed)
{
    using Pass = bool (PUParticleSystem3D::*)(const PUParticleKernels&, float);
    using K = PUParticleKernels;
    // Indexed by pulls, colouring and grows, in that order, so the values of Colouring must follow
    // the order of the rows. A pull with set colours and no growth takes passes[1][1][0]. Each
    // entry is a loop of its own in which these choices are settled at compile time and not for
    // each particle.
    static constexpr Pass passes[2][3][2] = {
        {{&PUParticleSystem3D::updateInOnePassWith<false, K::NO_COLOURS, false>,
          &PUParticleSystem3D::updateInOnePassWith<false, K::NO_COLOURS, true>},
         {&PUParticleSystem3D::updateInOnePassWith<false, K::SET_COLOURS, false>,
          &PUParticleSystem3D::updateInOnePassWith<false, K::SET_COLOURS, true>},
         {&PUParticleSystem3D::updateInOnePassWith<false, K::MULTIPLY_COLOURS, false>,
          &PUParticleSystem3D::updateInOnePassWith<false, K::MULTIPLY_COLOURS, true>}},
        {{&PUParticleSystem3D::updateInOnePassWith<true, K::NO_COLOURS, false>,
          &PUParticleSystem3D::updateInOnePassWith<true, K::NO_COLOURS, true>},
         {&PUParticleSystem3D::updateInOnePassWith<true, K::SET_COLOURS, false>,
          &PUParticleSystem3D::updateInOnePassWith<true, K::SET_COLOURS, true>},
         {&PUParticleSystem3D::updateInOnePassWith<true, K::MULTIPLY_COLOURS, false>,
          &PUParticleSystem3D::updateInOnePassWith<true, K::MULTIPLY_COLOURS, true>}},
    };
    return (this->*passes[kernels.pulls()][kernels.colouring()][kernels.grows()])(kernels, elapsed);
}

// Each particle goes through what the stages do to it, in their order but for the kernels, whose
// order does not matter (PUParticleKernels), and the kernels do nothing for a first particle.
// Nothing joins or leaves the pool but by the walk (see processVisualParticlesByStage).
template <bool pulls, int colouring, bool grows>
bool PUParticleSystem3D::updateInOnePassWith(const PUParticleKernels& kernels, float elapsed)
{
    constexpr auto colours = static_cast<PUParticleKernels::Colouring>(colouring);
#if defined(__GNUC__)
    const detail::Lanes4 growth = {kernels.growth().x, kernels.growth().y, kernels.growth().z, 0.0f};
#else
    const Vec3 growth = kernels.growth();
#endif
    const PUParticleKernels::ColourMap map = kernels.colourMap();
    // What a live particle goes through, with the stretch of colours of the particle before.
    struct Update {
        Motion pull;
#if defined(__GNUC__)
        detail::Lanes4 growth;
#else
        Vec3 growth;
#endif
        float elapsed;
        bool askEmitters;
        PUParticleKernels::Stretch stretch;

        // The particle's update unless it expires or needs another stretch; whether it did.
        bool operator()(Particle3D* record)
        {
            PUParticle3D* particle = asPU(record);
            const float timeToLive = particle->timeToLive;
            // A false here, as in the test of the stretch below, hands the record over to the
            // second lambda. Nothing may be written to it before that, or the work would be done
            // twice.
            if (timeToLive < elapsed)
                return false;
            const float total = particle->totalTimeToLive;
            // The age as a fraction of the whole life: with 10 s in all and 4 s left, t = (10 - 4)
            // / 10 = 0.6.
            const float t = (total - timeToLive) / total;
            if (colours != PUParticleKernels::NO_COLOURS && !stretch.serves(t))
                return false;
            update(particle, timeToLive, t);
            return true;
        }
        // The update of a live particle of age fraction t, whose stretch of colours is in hand:
        // all it reads of the particle first, then what it writes.
        void update(PUParticle3D* particle, float timeToLive, float t)
        {
            const Motion position = readMotion(particle->position);
            Motion direction = readMotion(particle->direction);
#if defined(__GNUC__)
            const detail::Lanes4 size = grows ? PUParticleKernels::sizesOf(particle) : detail::Lanes4{};
#endif
            Vec4 colour;
            if (colours != PUParticleKernels::NO_COLOURS)
                colour = PUParticleKernels::given<colours>(particle, stretch.at(t));
            // Added whole: offerKernel was given the elapsed time, and nothing here scales the
            // pull again. The motion below already follows the pulled direction.
            if (pulls)
                direction = direction + pull;
            // Its age (PUParticle3D::process: the records carry no behaviours).
            particle->timeFraction = t;
            if (colours != PUParticleKernels::NO_COLOURS)
                particle->color = colour;
#if defined(__GNUC__)
            if (grows)
                PUParticleKernels::setSizes(particle, PUParticleKernels::grown(size, growth));
#else
            if (grows)
                PUParticleKernels::grow(particle, growth);
#endif
            finishPlainParticle(particle, timeToLive, position, direction, elapsed, askEmitters);
        }
    };
    // Whether emitters may keep particles local is asked once for the whole pass, and the answer
    // spares each particle the look at its emitter.
    Update update{motionOf(kernels.pull()), growth, elapsed, emittersMayKeepLocal(), PUParticleKernels::Stretch()};
    // Most particles go through update's loop; those it leaves come here.
    _particlePool.sweep(update, [&](Particle3D* record) {
        PUParticle3D* particle = asPU(record);
        const float timeToLive = particle->timeToLive;
        // Repeats the test of the life, since operator() does not say which of its two reasons
        // made it refuse.
        if (timeToLive < elapsed) {
            expireStaged(particle, elapsed);
            return true;
        }
        const float total = particle->totalTimeToLive;
        const float t = (total - timeToLive) / total;
        // The new stretch stays in update, so the records that follow go through the quick loop
        // again for as long as it serves their age.
        if (colours != PUParticleKernels::NO_COLOURS)
            update.stretch = PUParticleKernels::Stretch::of(map, t);
        update.update(particle, timeToLive, t);
        return false;
    });
    return _particlePool.activeCount() > 0;
}

void PUParticleSystem3D::processMotion(PUParticle3D* particle, float elapsed, const Vec3& scale)
{
    if (particle->frozen)
        return;

    const bool parentKeepsLocal = _parentParticleSystem && _parentParticleSystem->isKeepLocal();
    if (!particle->hasEventFlags(PUParticle3D::EMITTED)) {
        // An emitter that shifts the particle itself takes the place of the technique's shift;
        // doing both would move the particle twice.
        if (!particle->parentEmitter || !particle->parentEmitter->makeParticleLocal(particle)) {
            // If the technique moved by (2, 0, 0), a particle at (5, 0, 0) goes to (7, 0, 0) and
            // so keeps its place beside it. The technique's own setting comes before that of its
            // parent.
            if (_keepLocal)
                particle->position += _latestPositionDiff;
            else if (parentKeepsLocal)
                particle->position += _parentParticleSystem->_latestPositionDiff;
        }
    }
    // Stands before the return for new particles, so a particle just emitted is turned about the
    // parent's centre as well.
    if (parentKeepsLocal && !_keepLocal && _render && !getPURender()->autoRotate)
        _parentParticleSystem->rotationOffset(particle->position);

    // emitParticles has already given a new particle its share of the frame; travelling the whole
    // frame on top would carry it too far.
    if (particle->hasEventFlags(PUParticle3D::EMITTED))
        return;

    // A direction of (3, 4, 0) is 5 long; with a cap of 2 it is multiplied by 2 / 5 = 0.4 and
    // becomes (1.2, 1.6, 0), which is 2 long.
    if (_maxVelocitySet && particle->calculateVelocity() > _maxVelocity)
        particle->direction *= _maxVelocity / particle->direction.length();

    const Vec3& d = particle->direction;
    // The direction's length carries the speed: (0, 10, 0) at a scale of 2, a scale velocity of 1
    // and 0.1 s moves the particle by 2 along y.
    particle->position += Vec3(d.x * scale.x, d.y * scale.y, d.z * scale.z) * _particleSystemScaleVelocity * elapsed;
}

void PUParticleSystem3D::initParticleForExpiration(PUParticle3D* particle, float elapsed)
{
    // The carried clone is unprepared but stays with the record for its next emission. A technique
    // prepares itself again when forceUpdate next runs it.
    if (particle->particleType == PUParticle3D::TECHNIQUE)
        techniqueOf(particle)->unPrepared();
    else if (particle->particleType == PUParticle3D::EMITTER)
        emitterOf(particle)->unPrepare();
    particle->initForExpiration(elapsed);
    for (PUListener* listener : _listeners)
        listener->particleExpired(this, particle);
}

// ---- counting and drawing ----

int PUParticleSystem3D::getAliveParticleCount() const
{
    size_t count = _particlePool.activeCount();
    for (const auto& entry : _emittedEmitterParticlePool)
        count += entry.second.activeCount();
    for (const auto& entry : _emittedSystemParticlePool) {
        count += entry.second.activeCount();
        // An emitted technique counts as one particle plus all of its own: two of them with 30
        // particles each add 62.
        for (Particle3D* particle : entry.second.activeList())
            count += static_cast<size_t>(techniqueOf(asPU(particle))->getAliveParticleCount());
    }
    return static_cast<int>(count);
}

void PUParticleSystem3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_isEnabled || getAliveParticleCount() <= 0)
        return;
    if (_render)
        _render->render(renderer, transform, this);
    // Emitted techniques are held by their records and are not added as children of this node, so
    // they are drawn from here. They are drawn even when this technique has no render.
    for (auto& entry : _emittedSystemParticlePool)
        for (Particle3D* particle : entry.second.activeList())
            techniqueOf(asPU(particle))->draw(renderer, transform, flags);
}

void PUParticleSystem3D::clearAllParticles()
{
    // No particle goes through an expiry here: listeners and behaviours are not told, and the
    // components stay prepared.
    _particlePool.releaseAll();
    for (auto& entry : _emittedEmitterParticlePool)
        entry.second.releaseAll();
    for (auto& entry : _emittedSystemParticlePool)
        entry.second.releaseAll();
}

void PUParticleSystem3D::deleteAllParticles()
{
    // Deletes the records of both sides of the pool, and with them go their references on the
    // carried clones.
    _particlePool.deleteAll();
    for (auto& entry : _emittedEmitterParticlePool)
        entry.second.deleteAll();
    for (auto& entry : _emittedSystemParticlePool)
        entry.second.deleteAll();
    _emittedEmitterParticlePool.clear();
    _emittedSystemParticlePool.clear();
    // No particle names the emitters of other techniques any more.
    std::vector<PUEmitter*> foreign;
    foreign.swap(_foreignEmitters);
    for (PUEmitter* emitter : foreign)
        emitter->release();
    // The next prepare after an unPrepared counts the bytes again, with the quotas and the limit
    // then in force, and builds new pools.
    _poolPrepared = false;
    _recordLimit = RecordLimit::UNCHECKED;
}

// ---- transforms ----

Vec3 PUParticleSystem3D::getDerivedPosition()
{
    if (_isMarkedForEmission)
        return getPosition3D();
    // Elements 12 to 14 of the matrix are its translation. Within a hold the copy taken at the
    // start serves, so a change to the node in mid-frame does not show until the next one.
    if (_transformHeld)
        return Vec3(_heldWorld.m[12], _heldWorld.m[13], _heldWorld.m[14]);
    const Mat4 world = getNodeToWorldTransform();
    return Vec3(world.m[12], world.m[13], world.m[14]);
}

void PUParticleSystem3D::decomposeHeldTransform()
{
    // Done at most once per hold, by whichever getter asks first; one that needs only the position
    // does not pay for it.
    if (_heldDecomposed)
        return;
    _heldScale = Vec3();
    _heldRotation = Quaternion();
    _heldWorld.decompose(&_heldScale, &_heldRotation, nullptr);
    Mat4::createRotation(_heldRotation, &_heldTurn);
    _heldDecomposed = true;
}

Quaternion PUParticleSystem3D::getDerivedOrientation()
{
    if (_isMarkedForEmission)
        return getRotationQuat();
    if (_transformHeld) {
        decomposeHeldTransform();
        return _heldRotation;
    }
    Quaternion rotation;
    getNodeToWorldTransform().decompose(nullptr, &rotation, nullptr);
    return rotation;
}

Vec3 PUParticleSystem3D::getDerivedScale()
{
    if (_isMarkedForEmission)
        return Vec3(getScaleX(), getScaleY(), getScaleZ());
    if (_transformHeld) {
        decomposeHeldTransform();
        return _heldScale;
    }
    Vec3 scale;
    getNodeToWorldTransform().decompose(&scale, nullptr, nullptr);
    return scale;
}

Vec3 PUParticleSystem3D::getDerivedTurnOf(const Vec3& v)
{
    // Without a hold there is no matrix ready, and a technique marked for emission never holds
    // one, so the vector is turned by the orientation itself. Within a hold, one matrix serves all
    // the calls.
    if (!_transformHeld || _isMarkedForEmission)
        return puTurn(getDerivedOrientation(), v);
    decomposeHeldTransform();
    Vec3 out;
    _heldTurn.transformVector(v, &out);
    return out;
}

Vec3 PUParticleSystem3D::getDerivedPointOf(const Vec3& offset)
{
    // Turns and shifts the offset but does not scale it; a caller that wants the technique's scale
    // must apply it beforehand.
    return getDerivedPosition() + getDerivedTurnOf(offset);
}

void PUParticleSystem3D::calulateRotationOffset()
{
    // An emitted technique turns about its parent's position and not about its own.
    if (_isMarkedForEmission && _parentParticleSystem)
        _rotationCentre = _parentParticleSystem->getDerivedPosition();
    else
        _rotationCentre = getDerivedPosition();
    // Copied first, since inverse() works in place and _latestOrientation is still needed. For a
    // technique that went from 30 to 50 degrees about one axis, the product is a turn of 20
    // degrees.
    Quaternion latestInverse = _latestOrientation;
    latestInverse.inverse();
    Quaternion::multiply(getDerivedOrientation(), latestInverse, &_rotationOffset);
}

void PUParticleSystem3D::rotationOffset(Vec3& pos)
{
    // With the centre at (1, 0, 0) and a quarter turn about z, (3, 0, 0) lies (2, 0, 0) from the
    // centre, which turns to (0, 2, 0) and gives (1, 2, 0).
    pos = _rotationCentre + puTurn(_rotationOffset, pos - _rotationCentre);
}

// ---- values ----

void PUParticleSystem3D::setMaxVelocity(float maxVelocity)
{
    _maxVelocity = maxVelocity;
    // While this is set, movesPlainly is false, so the particles no longer go through the single
    // pass.
    _maxVelocitySet = true;
}

void PUParticleSystem3D::setEmittedEmitterQuota(uint32_t quota)
{
    // A quota of 100000 becomes 65536. Pools already built keep their size until
    // deleteAllParticles has removed them.
    _emittedEmitterQuota = std::min(quota, MAX_PARTICLE_QUOTA);
}

void PUParticleSystem3D::setEmittedSystemQuota(uint32_t quota)
{
    _emittedSystemQuota = std::min(quota, MAX_PARTICLE_QUOTA);
}

// ---- components ----

namespace {

// Appends a component the list does not hold yet, owned by system; false for null or a repeat.
template <class T>
bool adoptInto(std::vector<T*>& list, T* item, PUParticleSystem3D* system)
{
    // Refusing a repeat keeps one reference for each entry, which releaseAll later gives back
    // once.
    if (!item || std::find(list.begin(), list.end(), item) != list.end())
        return false;
    item->setParticleSystem(system);
    item->retain();
    list.push_back(item);
    return true;
}

} // namespace

void PUParticleSystem3D::addEmitter(PUEmitter* emitter)
{
    adoptInto(_emitters, emitter, this);
}

void PUParticleSystem3D::addObserver(PUObserver* observer)
{
    adoptInto(_observers, observer, this);
}

void PUParticleSystem3D::addBehaviourTemplate(PUBehaviour* behaviour)
{
    adoptInto(_behaviourTemplates, behaviour, this);
}

void PUParticleSystem3D::addListener(PUListener* listener)
{
    // A listener entered twice would get each notice twice, and a single removeListener would
    // leave one entry behind.
    if (!listener || std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end())
        return;
    _listeners.push_back(listener);
}

void PUParticleSystem3D::removeListener(PUListener* listener)
{
    auto found = std::find(_listeners.begin(), _listeners.end(), listener);
    if (found != _listeners.end())
        _listeners.erase(found);
}

namespace {

template <class T>
void releaseAll(std::vector<T*>& items)
{
    // Swapped out before the releases: one of them may run a destructor that comes back to this
    // list, which must then be empty already.
    std::vector<T*> released;
    released.swap(items);
    for (T* item : released)
        item->release();
}

template <class T>
T* findByName(const std::vector<T*>& items, const std::string& name)
{
    // Where names repeat, the one added first is found.
    for (T* item : items)
        if (item->getName() == name)
            return item;
    return nullptr;
}

} // namespace

void PUParticleSystem3D::removeAllEmitter()
{
    if (_emitters.empty())
        return;
    // Active records point at their emitter without holding it, so pointers to the emitters about
    // to go are cleared; the motion code tests for null. Records that name a foreign or a carried
    // emitter keep their pointer.
    const auto removed = [this](const PUEmitter* emitter) {
        return std::find(_emitters.begin(), _emitters.end(), emitter) != _emitters.end();
    };
    const auto forget = [&removed](ParticlePool& pool) {
        for (Particle3D* particle : pool.activeList())
            if (removed(asPU(particle)->parentEmitter))
                asPU(particle)->parentEmitter = nullptr;
    };
    forget(_particlePool);
    for (auto& entry : _emittedEmitterParticlePool)
        forget(entry.second);
    for (auto& entry : _emittedSystemParticlePool)
        forget(entry.second);
    // One that lives on (a script holds it) no longer takes this technique for its own.
    for (PUEmitter* emitter : _emitters)
        if (emitter->getParticleSystem() == this)
            emitter->setParticleSystem(nullptr);
    // Comes last, since the test in removed looks the emitters up in this list.
    releaseAll(_emitters);
}

void PUParticleSystem3D::removerAllObserver()
{
    releaseAll(_observers);
}

void PUParticleSystem3D::removeAllBehaviourTemplate()
{
    releaseAll(_behaviourTemplates);
}

void PUParticleSystem3D::removeAllListener()
{
    _listeners.clear();
}

PUEmitter* PUParticleSystem3D::getEmitter(const std::string& name) const
{
    return findByName(_emitters, name);
}

PUAffector* PUParticleSystem3D::getAffector(const std::string& name) const
{
    for (Particle3DAffector* affector : _affectors)
        if (asPU(affector)->getName() == name)
            return asPU(affector);
    return nullptr;
}

PUObserver* PUParticleSystem3D::getObserver(const std::string& name) const
{
    return findByName(_observers, name);
}

// ---- copying ----

void PUParticleSystem3D::copyAttributesTo(PUParticleSystem3D* system)
{
    // Copying onto itself would remove the components before they could be read.
    if (!system || system == this)
        return;
    system->removeAllEmitter();
    system->removeAllAffector();
    system->removerAllObserver();
    system->removeAllBehaviourTemplate();
    system->removeAllListener();
    // With the old records gone, the target's next prepare makes new ones to match the quotas and
    // templates it is given below.
    system->deleteAllParticles();

    system->setName(getName());
    // A clone of a running technique runs too. That is what lets an emitted one emit at once, as
    // executeEmitParticles returns on STOP.
    system->_state = _state;
    if (_render)
        system->setRender(getPURender()->clone());
    system->_particleQuota = _particleQuota;
    system->_blend = _blend;
    system->_keepLocal = _keepLocal;
    system->_isEnabled = _isEnabled;

    for (Particle3DAffector* base : _affectors) {
        PUAffector* affector = asPU(base);
        // The copy is made from the type word, so its class comes from the manager. A component
        // for which the manager returns null is left out and the rest are still copied.
        if (PUAffector* copy = PUAffectorManager::Instance()->createAffector(affector->getAffectorType())) {
            affector->copyAttributesTo(copy);
            system->addAffector(copy);
        }
    }
    for (PUEmitter* emitter : _emitters) {
        if (PUEmitter* copy = PUEmitterManager::Instance()->createEmitter(emitter->getEmitterType())) {
            // The attributes are copied before addEmitter, which then sets the new system as the
            // copy's owner whatever was copied.
            emitter->copyAttributesTo(copy);
            system->addEmitter(copy);
        }
    }
    for (PUObserver* observer : _observers) {
        if (PUObserver* copy = PUObserverManager::Instance()->createObserver(observer->getObserverType())) {
            observer->copyAttributesTo(copy);
            system->addObserver(copy);
        }
    }
    // A clone that comes back null is passed over by adoptInto.
    for (PUBehaviour* behaviour : _behaviourTemplates)
        system->addBehaviourTemplate(behaviour->clone());

    system->_emittedEmitterQuota = _emittedEmitterQuota;
    system->_emittedSystemQuota = _emittedSystemQuota;
    system->_particleSystemScaleVelocity = _particleSystemScaleVelocity;
    system->_defaultWidth = _defaultWidth;
    system->_defaultHeight = _defaultHeight;
    system->_defaultDepth = _defaultDepth;
    system->_maxVelocity = _maxVelocity;
    system->_maxVelocitySet = _maxVelocitySet;
    system->_materialName = _materialName;
    system->_isMarkedForEmission = _isMarkedForEmission;
    // An emitted clone is not started as a child of anything, so this is where it gets the parent
    // whose keep-local setting and scale velocity it reads.
    system->_parentParticleSystem = _parentParticleSystem;
    // The copy has pools and components of its own, none of them prepared yet, whatever the state
    // of the source.
    system->_prepared = false;
}

PUParticleSystem3D* PUParticleSystem3D::clone()
{
    PUParticleSystem3D* system = create();
    if (!system)
        return nullptr;
    copyAttributesTo(system);
    // Child techniques are cloned with everything below them; other nodes among the children are
    // left out.
    for (Node* child : getChildren())
        if (auto* technique = dynamic_cast<PUParticleSystem3D*>(child))
            if (PUParticleSystem3D* copy = technique->clone())
                system->addChild(copy);
    return system;
}

} // namespace rook
