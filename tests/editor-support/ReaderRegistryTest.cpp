// The reader registry's lists: each names a class once, the layout loader's list holds every
// class the other two lists hold, and every class a list names is made by the object factory
// once the list is registered.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rook/editor-support/readers/ReaderRegistry.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/foundation/Ref.h"
#include "tests/support/DirectorFixture.h"

using namespace rookstudio;

namespace {

class ReaderRegistryLists : public rooktest::DirectorFixture {};

std::set<std::string> namesOf(const std::vector<ReaderRegistration>& rows)
{
    std::set<std::string> names;
    for (const ReaderRegistration& row : rows)
        names.insert(row.className);
    return names;
}

} // namespace

TEST_F(ReaderRegistryLists, EachListNamesAClassOnceAndRegistersIt)
{
    struct Case {
        const char* list;
        std::vector<ReaderRegistration> rows;
        void (*registerList)();
    } cases[] = {
        {"widget files", widgetFileRows(), &registerWidgetFileClasses},
        {"editor XML", xmlReaderRows(), &registerXmlReaderClasses},
        {"layouts", layoutReaderRows(), &registerLayoutReaderClasses},
    };
    for (const Case& c : cases) {
        std::set<std::string> seen;
        for (const ReaderRegistration& row : c.rows)
            EXPECT_TRUE(seen.insert(row.className).second) << c.list << " lists " << row.className << " twice";
        c.registerList();
        for (const ReaderRegistration& row : c.rows)
            EXPECT_NE(nullptr, rook::ObjectFactory::getInstance()->createObject(row.className)) << c.list << ": " << row.className;
    }
}

TEST_F(ReaderRegistryLists, TheLayoutLoaderRegistersWhatTheOtherListsDo)
{
    const std::set<std::string> layouts = namesOf(layoutReaderRows());
    for (const std::vector<ReaderRegistration>& other : {widgetFileRows(), xmlReaderRows()})
        for (const std::string& name : namesOf(other))
            EXPECT_EQ(1u, layouts.count(name)) << name;
    EXPECT_EQ(1u, layouts.count("TabControlReader"));
}
