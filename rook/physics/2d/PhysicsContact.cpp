/*
 * Keeps the state of one touch across its phases and wraps the library's arbiter for listeners.
 * Each capture copies points and normal out of the arbiter into a heap block that the contact
 * owns, moving the previous block back by one. The two solve records hold only a borrowed arbiter
 * pointer, so every constructor enters the record's address in a list of live records and the
 * destructor takes it out. isLive searches that list, which lets a kept pointer be tested before
 * use.
 */
#include "rook/physics/2d/PhysicsContact.h"

#include <algorithm>
#include <new>
#include <vector>

#include "rook/physics/2d/ChipmunkSupport.h"

namespace rook {

namespace {

// The solve records alive now: a listener's call makes one on its stack and hands it on; a
// script that kept it finds it gone afterwards.
template <class Record> std::vector<const Record*>& liveRecords()
{
    // Each Record type gets its own static list, so a pre-solve address is never looked up among
    // the post-solve ones.
    static std::vector<const Record*> records;
    return records;
}

template <class Record> void enterRecord(const Record* record)
{
    liveRecords<Record>().push_back(record);
}

template <class Record> void leaveRecord(const Record* record)
{
    auto& records = liveRecords<Record>();
    auto it = std::find(records.begin(), records.end(), record);
    if (it != records.end())
        records.erase(it);
}

template <class Record> bool isLiveRecord(const Record* record)
{
    const auto& records = liveRecords<Record>();
    // Only addresses are compared and the record is never read, so the question can be put about
    // one already destroyed. Null gives false.
    return record && std::find(records.begin(), records.end(), record) != records.end();
}

} // namespace

const char* const PhysicsContact::EVENT_NAME = "PhysicsContactEvent";

PhysicsContact::PhysicsContact() : EventCustom(EVENT_NAME) {}

PhysicsContact::~PhysicsContact()
{
    delete _contactData;
    delete _preContactData;
}

PhysicsContact* PhysicsContact::createForShapes(PhysicsShape* a, PhysicsShape* b)
{
    if (!a || !b)
        return nullptr;
    auto* contact = new (std::nothrow) PhysicsContact();
    if (!contact)
        return nullptr;
    contact->_shapeA = a;
    contact->_shapeB = b;
    return contact;
}

bool PhysicsContact::takeResult()
{
    const bool result = _result;
    _result = true;
    return result;
}

void PhysicsContact::captureContactData()
{
    // Without an arbiter both earlier captures stay as they are.
    if (!_contactInfo)
        return;
    // The oldest block is freed before the pointers shift, so after three captures the third is
    // current and the second previous. A pointer obtained earlier from getPreContactData dies
    // here.
    delete _preContactData;
    _preContactData = _contactData;
    _contactData = new ContactData();
    const int count = cpArbiterGetCount(_contactInfo);
    _contactData->count = count;
    // Only the points on the first shape's side are copied, and the loop bound keeps writes inside
    // the fixed array.
    for (int i = 0; i < std::min(count, ContactData::POINT_MAX); ++i)
        _contactData->points[i] = toVec2(cpArbiterGetPointA(_contactInfo, i));
    // With no contact points the normal is zero rather than whatever the arbiter holds.
    _contactData->normal = count > 0 ? toVec2(cpArbiterGetNormal(_contactInfo)) : Vec2::ZERO;
}

// ---------------------------------------------------------------------------------------
// Solve records

PhysicsContactPreSolve::PhysicsContactPreSolve(cpArbiter* arbiter) : _arbiter(arbiter)
{
    enterRecord(this);
}

PhysicsContactPreSolve::PhysicsContactPreSolve(const PhysicsContactPreSolve& other) : _arbiter(other._arbiter)
{
    // A copy registers its own address, because its destructor removes that address and isLive
    // must answer true for it meanwhile.
    enterRecord(this);
}

PhysicsContactPreSolve::~PhysicsContactPreSolve()
{
    leaveRecord(this);
}

bool PhysicsContactPreSolve::isLive(const PhysicsContactPreSolve* record)
{
    return isLiveRecord(record);
}

float PhysicsContactPreSolve::getRestitution() const
{
    return static_cast<float>(cpArbiterGetRestitution(_arbiter));
}

float PhysicsContactPreSolve::getFriction() const
{
    return static_cast<float>(cpArbiterGetFriction(_arbiter));
}

Vec2 PhysicsContactPreSolve::getSurfaceVelocity() const
{
    return toVec2(cpArbiterGetSurfaceVelocity(_arbiter));
}

void PhysicsContactPreSolve::setRestitution(float restitution)
{
    cpArbiterSetRestitution(_arbiter, restitution);
}

void PhysicsContactPreSolve::setFriction(float friction)
{
    cpArbiterSetFriction(_arbiter, friction);
}

void PhysicsContactPreSolve::setSurfaceVelocity(const Vec2& velocity)
{
    cpArbiterSetSurfaceVelocity(_arbiter, toCpVect(velocity));
}

void PhysicsContactPreSolve::ignore()
{
    cpArbiterIgnore(_arbiter);
}

PhysicsContactPostSolve::PhysicsContactPostSolve(cpArbiter* arbiter) : _arbiter(arbiter)
{
    enterRecord(this);
}

PhysicsContactPostSolve::PhysicsContactPostSolve(const PhysicsContactPostSolve& other)
    : _arbiter(other._arbiter)
{
    enterRecord(this);
}

PhysicsContactPostSolve::~PhysicsContactPostSolve()
{
    leaveRecord(this);
}

bool PhysicsContactPostSolve::isLive(const PhysicsContactPostSolve* record)
{
    return isLiveRecord(record);
}

float PhysicsContactPostSolve::getRestitution() const
{
    return static_cast<float>(cpArbiterGetRestitution(_arbiter));
}

float PhysicsContactPostSolve::getFriction() const
{
    return static_cast<float>(cpArbiterGetFriction(_arbiter));
}

Vec2 PhysicsContactPostSolve::getSurfaceVelocity() const
{
    return toVec2(cpArbiterGetSurfaceVelocity(_arbiter));
}

} // namespace rook
