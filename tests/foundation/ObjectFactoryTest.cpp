#include <gtest/gtest.h>

#include "rook/foundation/ObjectFactory.h"
#include "rook/foundation/Ref.h"
#include "tests/support/FreshProcess.h"

using rook::ObjectFactory;
using rook::Ref;

namespace {

class Widget : public Ref {
public:
    int kind = 0;
};

Widget* makeWidget(int kind)
{
    Widget* w = new Widget();
    w->kind = kind;
    w->autorelease();
    return w;
}

Ref* createFirst() { return makeWidget(1); }
Ref* createSecond() { return makeWidget(2); }

// Registered during static initialisation, as the engine's classes do.
ObjectFactory::TypeInfo s_staticRecord("StaticWidget", &createFirst);

int kindOf(Ref* r) { return r ? static_cast<Widget*>(r)->kind : -1; }

} // namespace

TEST(ObjectFactoryTest, StaticRegistrationAndFirstWins)
{
    // Static registration happens once in a process (a later test may destroy the factory).
    rooktest::inFreshProcess([] {
        ObjectFactory* f = ObjectFactory::getInstance();
        EXPECT_EQ(f, ObjectFactory::getInstance());
        EXPECT_EQ(kindOf(f->createObject("StaticWidget")), 1);
        ObjectFactory::TypeInfo again("StaticWidget", &createSecond);
        EXPECT_EQ(kindOf(f->createObject("StaticWidget")), 1);
    });
}

TEST(ObjectFactoryTest, CreatorPointerBeforeCreatorObject)
{
    ObjectFactory* f = ObjectFactory::getInstance();
    ObjectFactory::TypeInfo both;
    both._class = "Both";
    both._fun = &createFirst;
    both._func = [] { return static_cast<Ref*>(makeWidget(3)); };
    f->registerType(both);
    EXPECT_EQ(kindOf(f->createObject("Both")), 1);

    ObjectFactory::TypeInfo scripted("Scripted", ObjectFactory::InstanceFunc([] {
        return static_cast<Ref*>(makeWidget(3));
    }));
    EXPECT_EQ(kindOf(f->createObject("Scripted")), 3);
}

TEST(ObjectFactoryTest, UnknownNameLeavesAnEmptyRecord)
{
    ObjectFactory* f = ObjectFactory::getInstance();
    EXPECT_EQ(f->createObject("Later"), nullptr);
    ObjectFactory::TypeInfo late("Later", &createSecond);
    EXPECT_EQ(f->createObject("Later"), nullptr);
}

TEST(ObjectFactoryTest, DestroyStartsAfresh)
{
    // In a process of its own: the static registration it destroys is made once a process, so
    // that the test runs again (--gtest_repeat) or after another that destroyed the factory.
    rooktest::inFreshProcess([] {
        EXPECT_NE(ObjectFactory::getInstance()->createObject("StaticWidget"), nullptr);
        ObjectFactory::destroyInstance();
        ObjectFactory* f = ObjectFactory::getInstance();
        EXPECT_EQ(f->createObject("StaticWidget"), nullptr);
        ObjectFactory::destroyInstance();
        ObjectFactory::TypeInfo again("StaticWidget", &createSecond);
        EXPECT_EQ(kindOf(ObjectFactory::getInstance()->createObject("StaticWidget")), 2);
        ObjectFactory::destroyInstance();
    });
}
