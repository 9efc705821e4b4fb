/*
 * Checks the registry that makes objects from class names and the functions that turn an object or
 * a C++ type name back into a runtime name. Two classes are registered by macro outside any test;
 * the tests register further names themselves, create objects through them and then ask for the
 * name of the result. The registry is one instance shared by the whole program, so the tests use
 * names of their own and those that watch a name come and go unregister it again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "runtime/events/EventDispatcher.hpp"
#include "runtime/modules/ClassRegistry.hpp"

namespace services::errorService {
// Lies two namespaces deep and derives from EventDispatcher, so a test can check the dotted form
// of a name and look at the object through its base class.
class ErrorService : public rt::EventDispatcher {};
} // namespace services::errorService

namespace registryTest {
class Named : public rt::Object {};
class Derived : public rt::Object {};
class Aliased : public rt::Object {};
class Counted : public rt::Object {
public:
    // Counts constructions, which shows whether a factory really ran. The count is static and
    // lasts between tests, so a test sets it to 0 before relying on it.
    Counted() { ++made; }
    static inline int made = 0;
};
// Gives a type name with \"::\" inside angle brackets, where the separators must not be taken for
// those of the outer name.
template <class T>
class Box : public rt::Object {};
} // namespace registryTest

class TopLevelClass : public rt::Object {};

DORVEL_REGISTER_CLASS(registryTest::Named, "registry.test::NamedClass");
// Without a second argument the name comes from the C++ type itself, here registryTest::Derived.
DORVEL_REGISTER_CLASS(registryTest::Derived);

namespace {

rt::ClassRegistry& registry() { return rt::ClassRegistry::instance(); }

TEST(ClassRegistry, MacroRegistersUnderTheGivenOrTheDerivedName) {
    ASSERT_TRUE(registry().contains("registry.test::NamedClass"));
    ASSERT_TRUE(registry().contains("registryTest::Derived"));
    auto named = registry().create("registry.test::NamedClass").value();
    auto derived = registry().create("registryTest::Derived").value();
    EXPECT_NE(dynamic_cast<registryTest::Named*>(named.get()), nullptr);
    EXPECT_NE(dynamic_cast<registryTest::Derived*>(derived.get()), nullptr);
    // The object's type leads back to the name given to the macro, not to its C++ name
    // registryTest::Named.
    EXPECT_EQ(rt::qualifiedClassName(*named), "registry.test::NamedClass");
    EXPECT_EQ(rt::simpleClassName(*named), "NamedClass");

    const auto names = registry().names();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_NE(std::find(names.begin(), names.end(), "registry.test::NamedClass"), names.end());
}

TEST(ClassRegistry, CreatesNewObjectsReplacesAndUnregisters) {
    const std::string name = "registry.test::Replaceable";
    // create reports an unknown name as an error result and does not return a null object.
    EXPECT_EQ(registry().create(name).error().message, "no class is registered as \"" + name + "\"");
    const auto unknown = registry().unregisterClass(name);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().message, "no class is registered as \"" + name + "\"");

    registryTest::Counted::made = 0;
    // Registering makes no object: after the two create calls below the count is exactly 2.
    ASSERT_TRUE(registry().registerClass<registryTest::Counted>(name));
    auto a = registry().create(name).value();
    auto b = registry().create(name).value();
    EXPECT_NE(a, b);
    EXPECT_EQ(registryTest::Counted::made, 2);

    // A later registration of the name replaces the class (a skin replacing a symbol).
    ASSERT_TRUE(registry().registerClass(name, [] { return std::make_shared<registryTest::Named>(); }));
    EXPECT_NE(dynamic_cast<registryTest::Named*>(registry().create(name).value().get()), nullptr);
    // Still 2, so the factory that was replaced did not run again.
    EXPECT_EQ(registryTest::Counted::made, 2);
    // The replaced type no longer answers to the name.
    EXPECT_EQ(rt::qualifiedClassName(*a), "registryTest::Counted");

    EXPECT_TRUE(registry().unregisterClass(name));
    EXPECT_FALSE(registry().contains(name));
    EXPECT_FALSE(registry().create(name));
}

TEST(ClassRegistry, RefusesEmptyRegistrationsAndSurvivesFailingFactories) {
    EXPECT_FALSE(registry().registerClass("", [] { return std::make_shared<rt::Object>(); }));
    // An empty factory is refused when it is registered, not later when something is created, and
    // the name stays unknown.
    const auto noFactory = registry().registerClass("registry.test::NoFactory", rt::ClassRegistry::Factory{});
    ASSERT_FALSE(noFactory);
    EXPECT_EQ(noFactory.error().message, "the class \"registry.test::NoFactory\" has no factory");
    EXPECT_FALSE(registry().contains("registry.test::NoFactory"));

    // Registering does not try the factory, so this succeeds and the exception appears only in
    // create, as an error. The lambda needs its return type written out, because a body that only
    // throws would be deduced as void.
    ASSERT_TRUE(registry().registerClass("registry.test::Throws",
                                         []() -> std::shared_ptr<rt::Object> { throw std::runtime_error("broken"); }));
    ASSERT_TRUE(registry().registerClass("registry.test::MakesNothing", [] { return std::shared_ptr<rt::Object>(); }));
    // The failure says what went wrong, with the exception's own text.
    const auto thrown = registry().create("registry.test::Throws");
    ASSERT_FALSE(thrown);
    EXPECT_EQ(thrown.error().message, "the factory of \"registry.test::Throws\" failed: broken");
    // A null pointer from a factory is turned into an error, so a successful create does not hand
    // out null.
    const auto nothing = registry().create("registry.test::MakesNothing");
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.error().message, "the factory of \"registry.test::MakesNothing\" made nothing");
}

TEST(ClassRegistry, ReverseNameFollowsTheLatestRegistrationOfTheType) {
    // This object is not made by the registry; the lookup goes by its type alone.
    registryTest::Aliased obj;
    EXPECT_EQ(rt::qualifiedClassName(obj), "registryTest::Aliased");
    ASSERT_TRUE(registry().registerClass<registryTest::Aliased>("first.pkg::Aliased"));
    ASSERT_TRUE(registry().registerClass<registryTest::Aliased>("second.pkg::Alias"));
    EXPECT_EQ(rt::qualifiedClassName(obj), "second.pkg::Alias");
    EXPECT_EQ(rt::simpleClassName(obj), "Alias");

    // Earlier names are kept behind the latest one. Removing second.pkg::Alias brings back
    // first.pkg::Aliased, and removing that leaves the C++ name.
    ASSERT_TRUE(registry().unregisterClass("second.pkg::Alias"));
    EXPECT_EQ(rt::qualifiedClassName(obj), "first.pkg::Aliased");
    ASSERT_TRUE(registry().unregisterClass("first.pkg::Aliased"));
    EXPECT_EQ(rt::qualifiedClassName(obj), "registryTest::Aliased");
}

TEST(ClassRegistry, DerivedNamesUseTheDynamicTypeInRuntimeStyle) {
    services::errorService::ErrorService service;
    // The static type is EventDispatcher, so the right name can come only from the object's
    // dynamic type.
    const rt::EventDispatcher& asBase = service;
    // The last \"::\" before the class name stays and those in front of it become dots.
    EXPECT_EQ(rt::qualifiedClassName(asBase), "services.errorService::ErrorService");
    EXPECT_EQ(rt::simpleClassName(asBase), "ErrorService");

    TopLevelClass top;
    EXPECT_EQ(rt::qualifiedClassName(top), "TopLevelClass");
    EXPECT_EQ(rt::simpleClassName(top), "TopLevelClass");

    registryTest::Box<services::errorService::ErrorService> box;
    // Only separators outside the angle brackets count: registryTest::Box has just one, and the
    // argument keeps its C++ spelling.
    EXPECT_EQ(rt::qualifiedClassName(box), "registryTest::Box<services::errorService::ErrorService>");
    EXPECT_EQ(rt::simpleClassName(box), "Box<services::errorService::ErrorService>");
}

TEST(ClassRegistry, NameConversions) {
    struct Case {
        const char* cpp;
        const char* runtime;
        const char* simple;
    };
    const Case cases[] = {
        {"Foo", "Foo", "Foo"},
        {"a::Foo", "a::Foo", "Foo"},
        {"a::b::c::Foo", "a.b.c::Foo", "Foo"},
        {"a::Box<b::c::Item, int>", "a::Box<b::c::Item, int>", "Box<b::c::Item, int>"},
        {"(anonymous namespace)::Foo", "(anonymous namespace)::Foo", "Foo"},
        {"CloseButton.Skin", "CloseButton.Skin", "CloseButton.Skin"},
    };
    // The second function is fed the expected result of the first: a::b::c::Foo becomes
    // a.b.c::Foo, whose simple name is Foo. A dot alone does not split a name, so CloseButton.Skin
    // stays whole.
    for (const auto& c : cases) {
        EXPECT_EQ(rt::runtimeStyleName(c.cpp), c.runtime) << c.cpp;
        EXPECT_EQ(rt::simpleName(c.runtime), c.simple) << c.runtime;
    }
}

} // namespace
