// The constraint kinds: which bodies each creation form keeps, what their accessors hand to the
// Bullet constraint and read back (each value under its own name), angle normalisation, limits
// that free an axis, the motor forms, and constraints made without bodies.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <functional>
#include <string>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/physics/3d/Physics3D6DofConstraint.h"
#include "rook/physics/3d/Physics3DConeTwistConstraint.h"
#include "rook/physics/3d/Physics3DHingeConstraint.h"
#include "rook/physics/3d/Physics3DPointToPointConstraint.h"
#include "rook/physics/3d/Physics3DRigidBody.h"
#include "rook/physics/3d/Physics3DShape.h"
#include "rook/physics/3d/Physics3DSliderConstraint.h"

using namespace rook;
using ConstraintType = Physics3DConstraint::ConstraintType;

namespace {

// Each test starts with two separate boxes of mass 1. SetUp runs once the pool member exists, so a
// and b, and the constraints a test creates, are autoreleased into this fixture's own pool.
class Physics3DConstraintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        a = body();
        b = body();
    }
    // Clearing drops the pool's references, so a and b must not be used after this. An object made
    // with plain new is not covered: the test has to release it itself.
    void TearDown() override { pool.clear(); }

    static Physics3DRigidBody* body()
    {
        Physics3DRigidBodyInfo info;
        info.mass = 1;
        info.shape = Physics3DShape::createBox(Vec3(1, 1, 1));
        return Physics3DRigidBody::create(&info);
    }

    AutoreleasePool pool;
    Physics3DRigidBody* a = nullptr;
    Physics3DRigidBody* b = nullptr;
};

} // namespace

TEST_F(Physics3DConstraintTest, CreationFormsKeepTheirBodies)
{
    const Mat4 frame;
    // One row per creation form. The constraints are created while the table is initialised, so
    // they all exist together when the reference count is taken after the loop. A null bodyA or
    // bodyB means that side's accessor has to return null.
    struct Case {
        const char* name;
        Physics3DConstraint* constraint;
        ConstraintType type;
        Physics3DRigidBody* bodyA;
        Physics3DRigidBody* bodyB;
    };
    const Case cases[] = {
        {"point, one body", Physics3DPointToPointConstraint::create(a, Vec3()), ConstraintType::PointToPoint, a, nullptr},
        {"point, two", Physics3DPointToPointConstraint::create(a, b, Vec3(), Vec3()), ConstraintType::PointToPoint, a, b},
        {"hinge, frame", Physics3DHingeConstraint::create(a, frame), ConstraintType::Hinge, a, nullptr},
        {"hinge, axis", Physics3DHingeConstraint::create(a, Vec3(), Vec3(0, 1, 0)), ConstraintType::Hinge, a, nullptr},
        {"hinge, two axes", Physics3DHingeConstraint::create(a, b, Vec3(), Vec3(), Vec3(0, 1, 0), Vec3(0, 1, 0)),
         ConstraintType::Hinge, a, b},
        {"hinge, two frames", Physics3DHingeConstraint::create(a, b, frame, frame), ConstraintType::Hinge, a, b},
        {"slider", Physics3DSliderConstraint::create(a, b, frame, frame, true), ConstraintType::Slider, a, b},
        {"cone, one", Physics3DConeTwistConstraint::create(a, frame), ConstraintType::ConeTwist, a, nullptr},
        {"cone, two", Physics3DConeTwistConstraint::create(a, b, frame, frame), ConstraintType::ConeTwist, a, b},
        // One body, tied to the world: it is body B.
        {"six, one", Physics3D6DofConstraint::create(b, frame, false), ConstraintType::SixDof, nullptr, b},
        {"six, two", Physics3D6DofConstraint::create(a, b, frame, frame, true), ConstraintType::SixDof, a, b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.constraint, nullptr);
        EXPECT_EQ(c.constraint->getConstraintType(), c.type);
        EXPECT_EQ(c.constraint->getBodyA(), c.bodyA);
        EXPECT_EQ(c.constraint->getBodyB(), c.bodyB);
        ASSERT_NE(c.constraint->getbtContraint(), nullptr);
        // Bullet's defaults: enabled, unbreakable, the solver's own iteration count.
        EXPECT_TRUE(c.constraint->isEnabled());
        EXPECT_GT(c.constraint->getBreakingImpulse(), 1e30f);
        EXPECT_EQ(c.constraint->getOverrideNumSolverIterations(), -1);
    }
    // Of the eleven rows only "six, one" leaves body a out, which gives the 10. A new row that
    // joins a has to raise that number.
    EXPECT_EQ(a->getReferenceCount(), 1u + 10u); // the pool's and one per constraint joining it
    cases[0].constraint->setEnabled(false);
    cases[0].constraint->setBreakingImpulse(5);
    cases[0].constraint->setOverrideNumSolverIterations(20);
    EXPECT_FALSE(cases[0].constraint->isEnabled());
    EXPECT_EQ(cases[0].constraint->getBreakingImpulse(), 5);
    EXPECT_EQ(cases[0].constraint->getOverrideNumSolverIterations(), 20);
}

TEST_F(Physics3DConstraintTest, MissingOrUnbuiltBodiesGiveNoConstraint)
{
    // Made with new, it has no Bullet body yet and is not in the pool, so the test holds its one
    // reference and releases it below.
    auto* unbuilt = new Physics3DRigidBody();
    const Mat4 frame;
    EXPECT_EQ(Physics3DPointToPointConstraint::create(nullptr, Vec3()), nullptr);
    EXPECT_EQ(Physics3DHingeConstraint::create(a, nullptr, frame, frame), nullptr);
    EXPECT_EQ(Physics3DSliderConstraint::create(unbuilt, b, frame, frame, true), nullptr);
    EXPECT_EQ(Physics3DConeTwistConstraint::create(unbuilt, frame), nullptr);
    EXPECT_EQ(Physics3D6DofConstraint::create(nullptr, frame, true), nullptr);
    // The slider and cone forms were both given this body and refused it; a count still at 1 shows
    // that neither kept a reference on the way out.
    EXPECT_EQ(unbuilt->getReferenceCount(), 1u);
    unbuilt->release();

    // A point-to-point constraint made plainly is completed once by init.
    auto* point = new Physics3DPointToPointConstraint();
    EXPECT_EQ(point->getbtContraint(), nullptr);
    EXPECT_EQ(point->getPivotPointInA(), Vec3(0, 0, 0));
    // A refused init uses nothing up: the next call, with two built bodies, still succeeds.
    EXPECT_FALSE(point->init(nullptr, Vec3()));
    EXPECT_TRUE(point->init(a, b, Vec3(1, 0, 0), Vec3(0, 2, 0)));
    // Once init has succeeded a further call is refused, even with a valid body, and B's pivot
    // from the successful call is still there below.
    EXPECT_FALSE(point->init(a, Vec3()));
    EXPECT_EQ(point->getPivotPointInB(), Vec3(0, 2, 0));
    point->setPivotPointInA(Vec3(3, 0, 0));
    EXPECT_EQ(point->getPivotPointInA(), Vec3(3, 0, 0));
    point->release();
    auto* hinge = new Physics3DHingeConstraint();
    EXPECT_EQ(hinge->getConstraintType(), ConstraintType::Hinge);
    hinge->release(); // without a Bullet constraint to delete
}

// Each of the eighteen softness, restitution and damping values of the slider reads back its
// own: setting them one after the other with distinct values leaves each where it was set.
TEST_F(Physics3DConstraintTest, SliderValuesEachKeepTheirOwn)
{
    auto* slider = Physics3DSliderConstraint::create(a, b, Mat4(), Mat4(), false);
    // A setter and its getter, with the name to print on failure. Writing through all rows before
    // reading any is what exposes a setter that lands in another row's value; checking each right
    // after setting it would miss that.
    struct Value {
        const char* name;
        std::function<void(float)> set;
        std::function<float()> get;
    };
// Pastes the name onto set and get and keeps it as text: ROOK_VALUE(DampingDirLin) gives the label
// "DampingDirLin", a call of setDampingDirLin and a call of getDampingDirLin.
#define ROOK_VALUE(Name) \
    {#Name, [slider](float v) { slider->set##Name(v); }, [slider] { return slider->get##Name(); }}
    const Value values[] = {
        ROOK_VALUE(SoftnessDirLin),   ROOK_VALUE(RestitutionDirLin),   ROOK_VALUE(DampingDirLin),
        ROOK_VALUE(SoftnessDirAng),   ROOK_VALUE(RestitutionDirAng),   ROOK_VALUE(DampingDirAng),
        ROOK_VALUE(SoftnessLimLin),   ROOK_VALUE(RestitutionLimLin),   ROOK_VALUE(DampingLimLin),
        ROOK_VALUE(SoftnessLimAng),   ROOK_VALUE(RestitutionLimAng),   ROOK_VALUE(DampingLimAng),
        ROOK_VALUE(SoftnessOrthoLin), ROOK_VALUE(RestitutionOrthoLin), ROOK_VALUE(DampingOrthoLin),
        ROOK_VALUE(SoftnessOrthoAng), ROOK_VALUE(RestitutionOrthoAng), ROOK_VALUE(DampingOrthoAng),
        ROOK_VALUE(LowerLinLimit),    ROOK_VALUE(UpperLinLimit),       ROOK_VALUE(TargetLinMotorVelocity),
        ROOK_VALUE(MaxLinMotorForce), ROOK_VALUE(TargetAngMotorVelocity), ROOK_VALUE(MaxAngMotorForce),
    };
#undef ROOK_VALUE
    float next = 0.01f;
    for (const Value& value : values) {
        value.set(next);
        next += 0.01f;
    }
    // Starting over and adding the same step through the same table reproduces the same rounded
    // floats, so drift in the sums cannot cause a mismatch.
    next = 0.01f;
    for (const Value& value : values) {
        EXPECT_FLOAT_EQ(value.get(), next) << value.name;
        next += 0.01f;
    }

    // Angular limits are kept within -pi..pi.
    slider->setLowerAngLimit(7.0f);
    slider->setUpperAngLimit(-4.0f);
    // 7 is more than pi, so one turn comes off, leaving about 0.717. -4 is below -pi, so one turn
    // is added, giving about 2.283.
    EXPECT_NEAR(slider->getLowerAngLimit(), 7.0f - 2 * static_cast<float>(M_PI), 1e-5f);
    EXPECT_NEAR(slider->getUpperAngLimit(), -4.0f + 2 * static_cast<float>(M_PI), 1e-5f);

    slider->setPoweredLinMotor(true);
    slider->setUseFrameOffset(false);
    EXPECT_TRUE(slider->getPoweredLinMotor());
    EXPECT_FALSE(slider->getPoweredAngMotor());
    EXPECT_FALSE(slider->getUseFrameOffset());
    EXPECT_FALSE(slider->getUseLinearReferenceFrameA());
    Mat4 frame;
    Mat4::createTranslation(0, 1, 0, &frame);
    slider->setFrames(frame, Mat4());
    // Mat4 stores its columns one after another, so m[12] to m[14] are the translation and m[13]
    // is the y of 1 given to A's frame.
    EXPECT_EQ(slider->getFrameOffsetA().m[13], 1);
}

TEST_F(Physics3DConstraintTest, HingeLimitsAndMotors)
{
    auto* hinge = Physics3DHingeConstraint::create(a, b, Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(0, 0, 1), Vec3(0, 0, 1));
    auto* bullet = static_cast<btHingeConstraint*>(hinge->getbtContraint());
    hinge->setLimit(-1, 1);
    EXPECT_FLOAT_EQ(hinge->getLowerLimit(), -1);
    EXPECT_FLOAT_EQ(hinge->getUpperLimit(), 1);
    EXPECT_FLOAT_EQ(bullet->getLimitSoftness(), 0.9f);
    EXPECT_FLOAT_EQ(bullet->getLimitBiasFactor(), 0.3f);
    EXPECT_FLOAT_EQ(bullet->getLimitRelaxationFactor(), 1.0f);
    // Bullet keeps the limits within -pi..pi.
    hinge->setLimit(0, 4);
    // 4 comes back as about -2.283, below the lower limit of 0. Code that reads the limits back
    // must not assume that lower is less than upper.
    EXPECT_NEAR(hinge->getUpperLimit(), 4 - 2 * static_cast<float>(M_PI), 1e-5f);

    hinge->enableAngularMotor(true, 2.5f, 7);
    EXPECT_TRUE(hinge->getEnableAngularMotor());
    EXPECT_FLOAT_EQ(hinge->getMotorTargetVelosity(), 2.5f);
    EXPECT_FLOAT_EQ(hinge->getMaxMotorImpulse(), 7);
    hinge->enableMotor(false);
    hinge->setMaxMotorImpulse(3);
    EXPECT_FALSE(hinge->getEnableAngularMotor());
    EXPECT_FLOAT_EQ(hinge->getMaxMotorImpulse(), 3);
    hinge->setAngularOnly(true);
    EXPECT_TRUE(hinge->getAngularOnly());
    EXPECT_FLOAT_EQ(hinge->getAFrame().m[13], 1);
    EXPECT_FLOAT_EQ(hinge->getFrameOffsetB().m[13], -1);

    // The angle the hinge would have with body B turned a quarter about the axis.
    Mat4 turned;
    Mat4::createRotationZ(static_cast<float>(M_PI / 2), &turned);
    // Only the size of the angle is compared, as its sign depends on which body is measured
    // against which. Turning about z, the hinge's own axis, makes the whole quarter turn count.
    EXPECT_NEAR(std::fabs(hinge->getHingeAngle(Mat4(), turned)), static_cast<float>(M_PI / 2), 1e-4f);
    EXPECT_NEAR(hinge->getHingeAngle(), 0, 1e-5f);
}

TEST_F(Physics3DConstraintTest, ConeTwistLimitsAndMotorStrength)
{
    auto* cone = Physics3DConeTwistConstraint::create(a, b, Mat4(), Mat4());
    auto* bullet = static_cast<btConeTwistConstraint*>(cone->getbtContraint());
    cone->setLimit(0.5f, 0.4f, 0.3f);
    EXPECT_FLOAT_EQ(cone->getSwingSpan1(), 0.5f);
    EXPECT_FLOAT_EQ(cone->getSwingSpan2(), 0.4f);
    EXPECT_FLOAT_EQ(cone->getTwistSpan(), 0.3f);
    EXPECT_FLOAT_EQ(bullet->getLimitSoftness(), 1.0f);
    EXPECT_FLOAT_EQ(bullet->getBiasFactor(), 0.3f);
    EXPECT_FLOAT_EQ(bullet->getRelaxationFactor(), 1.0f);

    cone->setMaxMotorImpulse(2);
    EXPECT_FALSE(cone->isMaxMotorImpulseNormalized());
    // Both setters write the same maximum; what differs is the flag, which tells how the number is
    // to be read.
    cone->setMaxMotorImpulseNormalized(3);
    EXPECT_FLOAT_EQ(cone->getMaxMotorImpulse(), 3);
    EXPECT_TRUE(cone->isMaxMotorImpulseNormalized());
    cone->setFixThresh(0.25f);
    EXPECT_FLOAT_EQ(cone->getFixThresh(), 0.25f);
    // The cone's rim at angle 0, one along its axis.
    const Vec3 rim = cone->GetPointForAngle(0, 1);
    EXPECT_NEAR(rim.length(), 1, 1e-5f);
}

TEST_F(Physics3DConstraintTest, SixDofLimitsFreeAnAxisWhenCrossed)
{
    auto* joint = Physics3D6DofConstraint::create(a, b, Mat4(), Mat4(), true);
    // Lower above upper frees the axis: linear x has 1 above 0. Equal limits, as on y and z, lock
    // it, which still counts as limited.
    joint->setLinearLowerLimit(Vec3(1, 0, 0));
    joint->setLinearUpperLimit(Vec3(0, 0, 0));
    // Angular limits are normalised before they are compared. On x, 7 becomes about 0.717, which
    // is below 1, so the axis stays limited; taken raw, 7 above 1 would free it. On z, 1 above -1
    // does free the axis.
    joint->setAngularLowerLimit(Vec3(7, 0, 1));
    joint->setAngularUpperLimit(Vec3(1, 0, -1));
    EXPECT_NEAR(joint->getAngularLowerLimit().x, 7 - 2 * static_cast<float>(M_PI), 1e-5f);
    // Indices 0 to 2 are the linear x, y and z, 3 to 5 the angular ones.
    const bool expected[] = {false, true, true, true, true, false};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(joint->isLimited(i), expected[i]) << i;
    EXPECT_FALSE(joint->isLimited(-1));
    EXPECT_FALSE(joint->isLimited(6));
    joint->setUseFrameOffset(true);
    EXPECT_TRUE(joint->getUseFrameOffset());
}
