// The component library as a utility: when it is ready, its texts, its
// registry and lookups, the skin factory's one load per path, and what it
// does when its files fail.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "runtime/display/MovieClip.hpp"
#include "utilities/nimboComponentLibrary/LibraryTestRig.hpp"
#include "utilities/nimboComponentLibrary/events/ComponentSkinEvent.hpp"
#include "utilities/nimboComponentLibrary/interfaces/GameScreenContracts.hpp"
#include "utilities/nimboComponentLibrary/utils/ComponentSkin.hpp"
#include "utilities/nimboComponentLibrary/utils/NclHelper.hpp"

namespace ncltest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using utilities::nimboComponentLibrary::INimboButton;
using utilities::nimboComponentLibrary::INimboLoadingbar;
using utilities::nimboComponentLibrary::ISplashScreen;
using utilities::nimboComponentLibrary::events::ComponentSkinEvent;
using utilities::nimboComponentLibrary::utils::ComponentSkin;
using utilities::nimboComponentLibrary::utils::NclHelper;

// Runs the component library from its start to loaded texts and skins, and through failures along
// the way. startLibrary begins the loading and settle lets it finish, so checks placed between the
// two see the unfinished state; tests that need a running library use startReadyLibrary. Failures
// are produced by changing files in the app folder before they are read, and the collected error
// reports show how each was handled. Components, registry entries and skins are compared by
// pointer to tell shared objects from new ones.
TEST_F(LibraryTest, ReadyOnceAfterItsGroupLoadedWithTheUsEnglishTexts) {
    EXPECT_FALSE(startLibrary());
    // The factory exists as soon as the start call returns, while both text objects stay null
    // until the loading is done. Line for line the same factory must still be there afterwards.
    const auto factory = library->skinFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(library->localizationObject(), nullptr);
    EXPECT_EQ(library->main2L10NObject(), nullptr);
    settle();
    EXPECT_EQ(*ready, 1);
    EXPECT_EQ(library->skinFactory(), factory);
    EXPECT_EQ(library->assetLoaderObject(), library->assetLoaderObject());

    // The language of the run is French; the texts are the US English ones.
    auto texts = library->localizationObject();
    ASSERT_NE(texts, nullptr);
    struct Case {
        const char* key;
        const char* text;
    };
    // The fallback "?" makes an absent key fail the check, so BTN_Continue and field20 must be
    // present with an empty text.
    for (const Case& c : {Case{"PLAY", "Play"}, Case{"INSTRUCTIONS", "Instructions"},
                          Case{"BTN_BackToMainMenu", "Back to Main Menu"}, Case{"CONGRATULATIONS", "CONGRATULATIONS!"},
                          Case{"BONUS_AWARDED", "+ [bonusQuib] BONUS"}, Case{"BTN_Continue", ""}, Case{"field20", ""}})
        EXPECT_EQ(texts->getL10nText(c.key).value_or("?"), c.text) << c.key;

    // No common texts ship: all twelve are empty.
    auto main2 = library->main2L10NObject();
    ASSERT_NE(main2, nullptr);
    for (const std::string& t : {main2->txt_Back(), main2->txt_Next(), main2->txt_Yes(), main2->txt_No(),
                                 main2->txt_OK(), main2->txt_Cancel(), main2->txt_Oops_dots(),
                                 main2->txt_Sorry_Trouble_Loading(), main2->txt_Sorry_Cant_Connect_Log_Later(),
                                 main2->txt_Server_Error(), main2->txt_Inactive_Message_2_Min(),
                                 main2->txt_Inactive_Message_1_Min()})
        EXPECT_EQ(t, "");
    // The empty common texts do not count as an error.
    EXPECT_TRUE(errors->reports.empty());
    // The standard skins are there by class name.
    EXPECT_NE(library->getDefaultSkin(library->BTN_YELLOW_SKIN()), nullptr);
    EXPECT_EQ(library->getDefaultSkin("NoSuchSkin"), nullptr);
}

TEST_F(LibraryTest, FailingMapOrTextsAreReportedAndTheLibraryIsStillReady) {
    struct Case {
        const char* name;
        std::function<void(LibraryTest&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"map missing", [](LibraryTest& t) { t.removeFile("utilities/NimboComponentLibrary_assetMap.json"); },
         "asset map"},
        {"text missing",
         [](LibraryTest& t) { t.removeFile("utilities/assets/LocalizedTextFiles/US_EN/NimboComponentLibrary.xml"); },
         "could not be loaded"},
        {"text malformed",
         [](LibraryTest& t) {
             // Neither tag is closed, so the file loads but cannot be parsed as XML, which gives
             // another message than a missing file.
             t.writeFile("utilities/assets/LocalizedTextFiles/US_EN/NimboComponentLibrary.xml", "<fields><PLAY>");
         },
         "not readable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh run, since one ready call and one severity-1 report are expected
        // every time.
        restart();
        // The files are spoiled after the restart and before the start, so the library meets them
        // already broken.
        c.spoil(*this);
        startLibrary();
        settle();
        EXPECT_EQ(*ready, 1);
        // An ASSERT, because the next line reads the first report and needs one to be there.
        ASSERT_EQ(errors->count("SEV_1_ERROR"), 1);
        EXPECT_THAT(errors->reports.front().second, HasSubstr(c.message));
        ASSERT_NE(library->localizationObject(), nullptr);
        // After a failure the text object still exists and answers the key with an empty text
        // instead of no value.
        EXPECT_EQ(library->localizationObject()->getL10nText("PLAY").value_or("?"), "");
        ASSERT_NE(library->main2L10NObject(), nullptr);
    }
}

TEST_F(LibraryTest, RegistryKeepsHandedOutComponentsUntilTheirDestroy) {
    startReadyLibrary();
    auto a = library->nimboButton();
    auto b = library->nimboButton();
    EXPECT_NE(a, b);
    EXPECT_TRUE(library->hasComponent(a.get()));
    EXPECT_TRUE(library->hasComponent(b.get()));
    // Destroying a button takes it out of the registry and leaves the other one alone. The local
    // shared pointer keeps the object alive, so its address stays usable for the lookup.
    a->destroy();
    EXPECT_FALSE(library->hasComponent(a.get()));
    EXPECT_TRUE(library->hasComponent(b.get()));
    library->removeComponent(a.get());  // a second time: nothing happens

    // Loading bars stay registered after their destroy.
    auto bar1 = library->loadingBar();
    auto bar2 = library->nimboLoadingBar();
    EXPECT_NE(bar1, bar2);
    bar1->destroy();
    bar2->destroy();
    EXPECT_TRUE(library->hasComponent(bar1.get()));
    EXPECT_TRUE(library->hasComponent(bar2.get()));

    // Both screens follow the button's rule, not the loading bars': their destroy unregisters
    // them.
    auto splash = library->gameSplashScreen();
    auto instructions = library->gameInstructionsScreen();
    splash->destroy();
    instructions->destroy();
    EXPECT_FALSE(library->hasComponent(splash.get()));
    EXPECT_FALSE(library->hasComponent(instructions.get()));
}

TEST_F(LibraryTest, ComponentByInterfaceFindsOnlyTheButton) {
    EXPECT_EQ(NclHelper::classNameFor("utilities.nimboComponentLibrary.interfaces::INimboButton"),
              "utilities.nimboComponentLibrary.NimboButton");
    EXPECT_NE(NclHelper::classNameFor("a.b::IThing"), "a.b::Thing");  // not in an interfaces package: no class
    startReadyLibrary();
    auto made = library->getInstanceByInterface<INimboButton>();
    ASSERT_TRUE(made.ok()) << made.error();
    auto button = std::dynamic_pointer_cast<INimboButton>(made.value());
    ASSERT_NE(button, nullptr);
    // A component made by interface is not registered, unlike one from nimboButton().
    EXPECT_FALSE(library->hasComponent(made.value().get()));
    auto skin = std::make_shared<rt::Sprite>();
    button->setLoadedAsset(skin);
    button->addButton();
    // A given sprite becomes the instance inside addButton, so no settle is needed.
    EXPECT_EQ(button->instance(), skin);

    // These types give a failed result, even though the library hands out loading bars and a
    // splash screen through its own getters.
    for (const auto* type : {&typeid(INimboLoadingbar), &typeid(ISplashScreen),
                             &typeid(utilities::nimboComponentLibrary::interfaces::IAbstractButton)}) {
        auto failed = library->getInstanceByInterface(*type);
        EXPECT_FALSE(failed.ok()) << type->name();
    }
}

TEST_F(LibraryTest, SkinFactoryLoadsEachPathOnceAndRetriesAFailedOne) {
    startReadyLibrary();
    auto factory = library->skinFactory();
    const std::string path = "./utilities/assets/closeButton/CloseButton.skin";
    auto first = factory->getComponentSkin(path, "CloseButton");
    // The path alone finds the entry. The prefix is fixed by the first request, so "Other" is
    // ignored and "CloseButton." stays.
    auto again = factory->getComponentSkin(path, "Other");
    EXPECT_EQ(first, again);
    EXPECT_EQ(dynamic_cast<ComponentSkin&>(*first).skinNamePrefix(), "CloseButton.");
    // The same file without the prefix is another entry.
    EXPECT_NE(factory->getComponentSkin("utilities/assets/closeButton/CloseButton.skin"), first);

    svctest::EventLog log;
    for (const char* type : {ComponentSkinEvent::READY, ComponentSkinEvent::LOAD_ERROR, ComponentSkinEvent::PROGRESS})
        first->addEventListener(type, log.callback);
    // The load is already under way from the request above, so this call brings no event of its
    // own yet.
    first->loadSkin();
    EXPECT_TRUE(log.take().empty());  // still loading
    EXPECT_EQ(first->percentLoaded(), 0);
    settle();
    auto heard = log.take();
    // Progress events may come before READY, so only the last event is checked, and the list must
    // not be empty for that.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), ComponentSkinEvent::READY);
    EXPECT_EQ(first->percentLoaded(), 100);
    // Once loaded, loadSkin answers with READY at once, without a settle, so a listener that comes
    // late can still get the event.
    first->loadSkin();
    EXPECT_THAT(log.take(), ElementsAre(ComponentSkinEvent::READY));
    auto s1 = first->getSkin(), s2 = first->getSkin();
    ASSERT_NE(s1, nullptr);
    // Each getSkin call builds a new object, so two components never share one display object.
    EXPECT_NE(s1, s2);

    // A missing file: one severity-4 report and one LOAD_ERROR; the next
    // request loads it again, and succeeds once the file is there.
    const std::string missing = "./utilities/assets/late/Late.skin";
    // The request itself starts the load. Listeners added after it still hear the outcome, because
    // the events arrive only during settle.
    auto late = factory->getComponentSkin(missing);
    late->addEventListener(ComponentSkinEvent::LOAD_ERROR, log.callback);
    late->addEventListener(ComponentSkinEvent::READY, log.callback);
    settle();
    EXPECT_THAT(log.take(), ElementsAre(ComponentSkinEvent::LOAD_ERROR));
    ASSERT_EQ(errors->count("SEV_4_ERROR"), 1);
    EXPECT_EQ(errors->reports.back().second, "Component skin \"" + missing + "\" cannot be loaded.");
    EXPECT_EQ(late->getSkin(), nullptr);
    // The folder has to be made first, as copy_file does not create directories.
    std::filesystem::create_directories(app / "utilities/assets/late");
    std::filesystem::copy_file(app / "utilities/assets/closeButton/CloseButton.skin",
                               app / "utilities/assets/late/Late.skin");
    // The retry keeps the same entry, so listeners added before the failure hear the READY. Asking
    // again is enough to start it.
    EXPECT_EQ(factory->getComponentSkin(missing), late);
    settle();
    EXPECT_THAT(log.take(), ElementsAre(ComponentSkinEvent::READY));
}

} // namespace
} // namespace ncltest
