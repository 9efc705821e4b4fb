// The icon cache: one fetch per key shared by every waiting bitmap, the
// drawn bitmap data's size, failed and refused fetches, the bound of a
// cache and clearing it. Pet portraits come from files in a temporary
// application folder, item icons from a loopback HTTP server.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fakes/FakeCore.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "services/modelService/DockModel.hpp"
#include "services/modelService/cache/FilePaths.hpp"
#include "services/modelService/cache/IconCache.hpp"
#include "support/HttpTestServer.hpp"

namespace fs = std::filesystem;
namespace cache = services::modelService::cache;
using cache::CacheCollection;
using cache::FilePaths;
using cache::InitiatorData;
using cache::LoaderPool;

namespace {

// Runs the icon cache from request to filled bitmap. The fixture installs an event loop on a
// virtual clock, a temporary application folder, an HTTP server and a core whose two path
// suppliers point at them. A request hands back its bitmap before any picture is there; settling
// the loop then runs the loads, and the tests look at the bitmap data, the stored keys and the
// server's request count. CacheCollection and the core held by FilePaths are process-wide, so the
// fixture resets them around each test.
class AssetPaths : public fakes::FakePaths {
public:
    std::string pets = "./SWF/PETS/";
    std::string items;
    std::string PETS() override { return pets; }
    std::string ASSET_DOMAIN_ITEMS() override { return items; }
};

class AssetCore : public fakes::FakeCore {
public:
    AssetPaths assets;
    core::IPathSupplier& paths() override { return assets; }
};

// Encodes a picture filled with one colour, so a test can name the expected value of any pixel and
// tell pictures apart by size. The bytes travel in a string, which may hold zero bytes, because
// both write() and the HTTP responses take one.
std::string png(int width, int height, std::uint32_t argb) {
    const auto bytes = rt::encodePng(*rt::BitmapData::create(width, height, true, argb)).value();
    return std::string(bytes.begin(), bytes.end());
}

class IconCacheTest : public ::testing::Test {
protected:
    IconCacheTest() {
        rt::EventLoop::install(&loop);
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/dorvel-iconcache-XXXXXX";
        app = ::mkdtemp(pattern);
        rt::fs::setAppFolder(app);
        EXPECT_TRUE(server.start());
        core.assets.items = server.url("/swf/itemsx/");
        FilePaths::setCore(&core);
        // Pictures stored by an earlier test would be answered without a fetch and upset the
        // request counts.
        CacheCollection::getInstance().clear();
    }
    ~IconCacheTest() override {
        // Loads that a failed assertion left pending get to finish here, while the server, the
        // core and the folder they use still exist.
        loop.settle(3000);
        CacheCollection::getInstance().clear();
        // The core is a member of this fixture, so the process-wide pointer to it has to go before
        // the members are destroyed.
        FilePaths::setCore(nullptr);
        server.stop();
        rt::EventLoop::install(nullptr);
        std::error_code ec;
        // The overload with an error code reports a failed removal without throwing, which must
        // not happen in a destructor.
        fs::remove_all(app, ec);
    }
    // Creates the missing parent folders and replaces an existing file. The stream is a temporary,
    // so it is closed at the end of the statement and a load started next reads the complete file.
    void write(const std::string& rel, const std::string& bytes) {
        fs::create_directories((app / rel).parent_path());
        std::ofstream(app / rel, std::ios::binary) << bytes;
    }
    // No load left running and every record and loader back in its pool.
    void expectIdle() {
        EXPECT_EQ(InitiatorData::loadsInProgress(), 0u);
        EXPECT_EQ(LoaderPool::freeLoaders(), LoaderPool::createdLoaders());
    }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    fs::path app;
    testsupport::HttpTestServer server;
    AssetCore core;
};

TEST_F(IconCacheTest, KeysAndAddresses) {
    // A key is type, id, mood and scale joined by dashes. In TYPE_ITEM-567--1 the mood is empty
    // and the scale is the default 1; the double dash is not a minus one.
    EXPECT_EQ(cache::Cache::getContentId("TYPE_PET", 1234, "happy", 1), "TYPE_PET-1234-happy-1");
    EXPECT_EQ(cache::Cache::getContentId("TYPE_ITEM", 567), "TYPE_ITEM-567--1");
    EXPECT_EQ(cache::Cache::getContentId("TYPE_ITEM", 5, "", 1.5), "TYPE_ITEM-5--1.5");

    EXPECT_EQ(FilePaths::getPetIconUrl(12), "./SWF/PETS/12/happy.png");
    EXPECT_EQ(FilePaths::getPetIconUrl(12, "excited"), "./SWF/PETS/12/excited.png");
    EXPECT_EQ(FilePaths::getPetIconUrl(12, "sad"), "./SWF/PETS/12/sad.swf");
    EXPECT_EQ(FilePaths::getPetIconUrl(12, "../../secret"), "");  // a mood from a reply adds no path
    // The type passed as second argument leaves no trace in the address, which depends on the id
    // alone.
    EXPECT_EQ(FilePaths::getItemIconUrl(567, 9), server.url("/swf/itemsx/567/icon.png"));
    EXPECT_EQ(FilePaths::getItemUrl(567), server.url("/swf/itemsx/567/item.swf"));
    EXPECT_EQ(FilePaths::getIconUrl("TYPE_OTHER", 1), "");

    // The dock's items with their own type id take their addresses here.
    services::modelService::ItemModel::iconCache.itemIconUrl = [](int id, int type) {
        return FilePaths::getItemIconUrl(id, type);
    };
    services::modelService::ItemModel item;
    // The id and staticId differ on purpose: the address must be built from 567, not from 1.
    item.setDataObject(rt::json::parse(R"({"id": 1, "staticId": 567, "typeId": 4})").value());
    EXPECT_EQ(item.iconUrl(), server.url("/swf/itemsx/567/icon.png"));
    // The hook is static and would stay in place for later tests, calling FilePaths after this
    // fixture has taken its core away.
    services::modelService::ItemModel::iconCache = {};

    struct Case {
        std::string url;
        bool safe;
    };
    write("SWF/PETS/1/happy.png", png(1, 1, 0xFF000000));
    // Over https a foreign host passes if the path ends in a picture extension, in either case and
    // with a query after it. Plain http passes for the configured item address but not for another
    // host. Movie files, absolute paths, file addresses and paths that climb with two dots are
    // refused, even below the item address.
    const std::vector<Case> cases = {
        {"./SWF/PETS/1/happy.png", true},
        {"https://cdn.example/a/icon.PNG", true},
        {"https://cdn.example/a/b.jpg?v=2", true},
        {server.url("/swf/itemsx/1/icon.png"), true},
        {"https://cdn.example/a/item.swf", false},
        {"./SWF/PETS/1/sad.swf", false},
        {"/etc/hosts.png", false},
        {"../outside.png", false},
        {"file:///tmp/a.png", false},
        {"http://elsewhere.example/icon.png", false},
        {server.url("/swf/itemsx/../../x/icon.png"), false},
        {"https://", false},
    };
    for (const auto& c : cases) EXPECT_EQ(FilePaths::isSafePictureUrl(c.url), c.safe) << c.url;
}

TEST_F(IconCacheTest, OneFetchPerKeySharedByEveryWaitingBitmap) {
    server.route("/swf/itemsx/567/icon.png", testsupport::HttpResponse(200, png(4, 3, 0xFF336699)).withDelay(50));
    auto& icons = CacheCollection::getInstance();
    rt::Sprite parent;
    std::vector<std::shared_ptr<rt::Bitmap>> bitmaps;
    for (int i = 0; i < 3; ++i) bitmaps.push_back(icons.getItemIcon(567, &parent, 10 * i, 5, 1));
    // The loading record exists only while its fetch runs: the lookup gives 567 now and -1 after
    // the loop has settled. All three requests share the one record, which lists their bitmaps.
    EXPECT_EQ(InitiatorData::getClassDbId("TYPE_ITEM-567--1"), 567);
    EXPECT_EQ(InitiatorData::getEntry("TYPE_ITEM-567--1")->bitmaps.size(), 3u);
    for (const auto& b : bitmaps) EXPECT_EQ(b->bitmapData(), nullptr);

    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(server.requestCount(), 1u);
    ASSERT_NE(bitmaps[0]->bitmapData(), nullptr);
    // Pointer equality: the bitmaps share one data object and hold no copies of it.
    for (const auto& b : bitmaps) EXPECT_EQ(b->bitmapData(), bitmaps[0]->bitmapData());
    // The last pixel of the 4 x 3 picture, so the whole picture must have been drawn.
    EXPECT_EQ(bitmaps[0]->bitmapData()->getPixel32(3, 2), 0xFF336699u);
    EXPECT_EQ(parent.numChildren(), 3);
    EXPECT_EQ(parent.getChildAt(2), bitmaps[2].get());
    EXPECT_DOUBLE_EQ(bitmaps[2]->x(), 20);
    EXPECT_EQ(InitiatorData::getClassDbId("TYPE_ITEM-567--1"), -1);
    expectIdle();

    // Stored: a later request gets the data at once, without a fetch.
    auto later = icons.getItemIcon(567, nullptr, 0, 0, 1);
    EXPECT_EQ(later->bitmapData(), bitmaps[0]->bitmapData());
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(IconCacheTest, DrawnBitmapDataHasThePictureSizeTimesTheRasterScale) {
    write("SWF/PETS/1234/happy.png", png(5, 7, 0xFFCC2200));
    auto& icons = CacheCollection::getInstance();
    // The scale of 2 belongs to the displayed bitmap only. The data keeps its 5 x 7 pixels, the
    // bitmap measures 10 x 14, and the key below still ends in scale 1.
    auto portrait = icons.getPetIcon(1234, nullptr, 3, 4, 2, "happy");
    ASSERT_TRUE(loop.settle(3000));
    ASSERT_NE(portrait->bitmapData(), nullptr);
    EXPECT_EQ(portrait->bitmapData()->width(), 5);
    EXPECT_EQ(portrait->bitmapData()->height(), 7);
    EXPECT_DOUBLE_EQ(portrait->width(), 10);  // the bitmap's own scale
    EXPECT_DOUBLE_EQ(portrait->height(), 14);
    // The empty mood counts as happy for the address, but is its own key.
    EXPECT_NE(icons.petCache().stored("TYPE_PET-1234-happy-1"), nullptr);

    auto waiting = std::make_shared<rt::Bitmap>();
    // Scale 1.5 makes another key than the stored one, so this misses and returns null. The bitmap
    // passed in is put on the waiting list and filled when the load ends.
    EXPECT_EQ(icons.petCache().getIconBitmapData(1234, 1.5, "happy", waiting, -1), nullptr);
    ASSERT_TRUE(loop.settle(3000));
    ASSERT_NE(waiting->bitmapData(), nullptr);
    EXPECT_EQ(waiting->bitmapData()->width(), 8);    // ceil(5 x 1.5)
    EXPECT_EQ(waiting->bitmapData()->height(), 11);  // ceil(7 x 1.5)
    // This point lies well inside the picture; the last column is covered only halfway, as 7.5 of
    // 8 pixels are used.
    EXPECT_EQ(waiting->bitmapData()->getPixel32(4, 5), 0xFFCC2200u);
    expectIdle();
}

TEST_F(IconCacheTest, FailedOrRefusedFetchLeavesTheBitmapEmptyAndIsRetried) {
    write("SWF/PETS/8/happy.png", "not a picture");
    server.route("/swf/itemsx/404/icon.png", testsupport::HttpResponse(404, "gone"));
    server.route("/swf/itemsx/9/icon.png", testsupport::HttpResponse::dropped());
    auto& icons = CacheCollection::getInstance();
    const std::vector<std::shared_ptr<rt::Bitmap>> failed = {
        icons.getPetIcon(7, nullptr, 0, 0, 1, "happy"),         // missing file
        icons.getPetIcon(8, nullptr, 0, 0, 1, "happy"),         // bytes that are no picture
        icons.getPetIcon(7, nullptr, 0, 0, 1, "sad"),           // a movie file: refused
        icons.getPetIcon(7, nullptr, 0, 0, 1, "../../../etc"),  // a mood that is no name: refused
        icons.getItemIcon(404, nullptr, 0, 0, 1),               // HTTP error
        icons.getItemIcon(9, nullptr, 0, 0, 1),                 // connection dropped
    };
    ASSERT_TRUE(loop.settle(5000));
    for (const auto& b : failed) EXPECT_EQ(b->bitmapData(), nullptr);
    // A failure stores nothing under its key, which is why a later request fetches again instead
    // of finding an empty entry.
    EXPECT_EQ(icons.petCache().size(), 0u);
    EXPECT_EQ(icons.itemCache().size(), 0u);
    EXPECT_EQ(server.requestCount(), 2u);  // the refused ones were never fetched
    expectIdle();

    // Asking again fetches again.
    write("SWF/PETS/7/happy.png", png(2, 2, 0xFF00FF00));
    auto retried = icons.getPetIcon(7, nullptr, 0, 0, 1, "happy");
    ASSERT_TRUE(loop.settle(3000));
    ASSERT_NE(retried->bitmapData(), nullptr);
    EXPECT_EQ(failed[0]->bitmapData(), nullptr);  // a failed request is not filled later
    expectIdle();
}

TEST_F(IconCacheTest, BoundDropsTheOldestAndClearDropsAll) {
    // The width equals the id, so a bitmap's width tells which picture it shows.
    for (int id = 1; id <= 4; ++id) write("SWF/PETS/" + std::to_string(id) + "/happy.png", png(id, 1, 0xFF0000FF));
    cache::BitmapCache bounded("TYPE_PET", 2);
    std::vector<std::shared_ptr<rt::Bitmap>> shown;
    for (int id = 1; id <= 4; ++id) {
        shown.push_back(bounded.getBitmapIcon(id, nullptr, 0, 0, 1, "happy"));
        // Settling after each request stores the pictures in id order and so makes id 1 the
        // oldest. The fourth finds three keys, more than the bound of 2, and drops id 1 before its
        // own is added.
        ASSERT_TRUE(loop.settle(3000));
    }
    // The bound is checked before the new key is added: bound + 1 stay.
    EXPECT_EQ(bounded.size(), 3u);
    EXPECT_EQ(bounded.stored("TYPE_PET-1-happy-1"), nullptr);
    EXPECT_NE(bounded.stored("TYPE_PET-4-happy-1"), nullptr);
    ASSERT_NE(shown[0]->bitmapData(), nullptr);  // a dropped picture stays shown
    EXPECT_EQ(shown[0]->bitmapData()->width(), 1);

    // The item cache is bounded at 100, pets are not.
    EXPECT_EQ(CacheCollection::getInstance().itemCache().bound(), 100);
    EXPECT_EQ(CacheCollection::getInstance().petCache().bound(), 0);

    server.route("/swf/itemsx/3/icon.png", testsupport::HttpResponse(200, png(2, 2, 0xFF112233)));
    auto& icons = CacheCollection::getInstance();
    auto first = icons.getItemIcon(3, nullptr, 0, 0, 1);
    ASSERT_TRUE(loop.settle(3000));
    ASSERT_NE(first->bitmapData(), nullptr);
    icons.clear();
    EXPECT_EQ(icons.itemCache().size(), 0u);
    auto again = icons.getItemIcon(3, nullptr, 0, 0, 1);
    // Null right after the request proves that clear() emptied the store. The first bitmap holds
    // on to its own data and stays filled.
    EXPECT_EQ(again->bitmapData(), nullptr);
    ASSERT_TRUE(loop.settle(3000));
    EXPECT_NE(again->bitmapData(), nullptr);
    EXPECT_NE(first->bitmapData(), nullptr);
    EXPECT_EQ(server.requestCount(), 2u);
    expectIdle();
}

}  // namespace
