// Game definitions, the run-time model, level state texts, the remote
// aliases and the statistics path.

#include "subApplications/quarklab/EngineTestSupport.hpp"

#include "serviceBase/ServiceBase.hpp"
#include "services/statisticsService/interfaces/IStatisticsService.hpp"
#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/data/GameDefinitionsReader.hpp"
#include "subApplications/quarklab/data/GameInfo.hpp"
#include "subApplications/quarklab/data/RemoteAliases.hpp"
#include "subApplications/quarklab/transport/WinLoseConditionData.hpp"

namespace quarklab::test {
namespace {

using rt::json::Value;

// The loaded JSON mixes number formats and leaves fields out on purpose, so the checks below pin
// down how a raw record becomes typed fields.
TEST_F(EngineTest, LevelRecordConvertsFieldsAsRead) {
    load(R"({"boostsProfiles":{"inGameMoveBasedBoosts":["Add Moves","Atom Smasher","Switch","Extra"]},
      "areas":[{"id":1,"name":"Lab","iconName":"LabIcon","unlock":0,"levels":[
        {"id":1,"type":5,"moves":20.9,"time":-0.5,"targets":[10,20,30],"board":["0,3,3","3,3,3"],
         "dropers":[{"type":"DropFlask1","quantity":4,"typeIndex":6},{"type":"DropFlask2","quantity":3,"typeIndex":7}],
         "cashPrize":12,"inGameBoosts":"inGameMoveBasedBoosts","featurePreview":null}]}]})");
    const auto& level = *DataModel::currentLevelInfo();
    // Fractions are cut toward zero: 20.9 becomes 20 and, on the next line, -0.5 becomes 0, where
    // rounding down would give -1.
    EXPECT_EQ(level.moves, 20);
    EXPECT_EQ(level.time, 0);
    EXPECT_EQ(level.dropersFrequency, 0);  // absent
    // The prize is the number 12 in the JSON but is kept as text, and it is optional.
    EXPECT_EQ(level.cashPrize, std::optional<std::string>("12"));
    EXPECT_EQ(level.board[0], (std::vector<std::string>{"0", "3", "3"}));
    // Sums the quantities of both dropers, 4 + 3, and not their typeIndex values.
    EXPECT_EQ(level.totalDroperCount(), 7);
    EXPECT_TRUE(level.featurePreview.is_null());
    EXPECT_EQ(DataModel::currentAreaInfo()->iconName, "LabIcon");
    // The list holds four names, but the in-game profile yields three, without "Extra"; the
    // pre-game lookup below returns all four for the same key.
    EXPECT_EQ(DataModel::inGameProfile(level.inGameBoosts), (std::vector<std::string>{"Add Moves", "Atom Smasher", "Switch"}));
    // Only the four model lists resolve as pre-game profiles.
    EXPECT_EQ(DataModel::preGameProfile("inGameMoveBasedBoosts").size(), 4u);
    EXPECT_TRUE(DataModel::preGameProfile("endGameMoveBasedBoosts").empty());
}

// The cases go one level deeper at a time, from broken syntax down to a single board row. The area
// and level ids in the messages tell an editor of the definitions where to look.
TEST(GameDefinitionsReader, RefusesWhatTheGameCannotDoWithout) {
    const struct {
        const char* text;
        // A fragment searched for inside describe(), so the rest of the message may change freely.
        const char* fault;
    } cases[] = {
        {"{", "not valid JSON"},
        {"[]", "top level is not an object"},
        {R"({"areas":{}})", "\"areas\" is missing"},
        {R"({"areas":[{"id":1}]})", "area 1: \"levels\" is missing"},
        {R"({"areas":[{"id":1,"levels":[{"id":1}]}]})", "area 1 level 1: \"board\" is missing"},
        {R"({"areas":[{"id":1,"levels":[{"id":1,"board":["3,3",4]}]}]})", "row is not a text"},
        {R"({"areas":[{"id":1,"levels":[{"id":1,"type":5,"board":["3"]}]}]})", "flask level has no \"dropers\""},
    };
    // The definitions are shared static state. Areas left behind by an earlier test would make the
    // emptiness check in the loop fail.
    References::gameInfo.areas.clear();
    for (const auto& c : cases) {
        auto read = readGameDefinitions(c.text);
        ASSERT_FALSE(read.ok()) << c.text;
        EXPECT_NE(read.error().describe().find(c.fault), std::string::npos) << read.error().describe();
        EXPECT_TRUE(References::gameInfo.areas.empty()) << "a refused file replaced the definitions";
    }
}

TEST_F(EngineTest, CurrentAreaAndLevelLookups) {
    load(R"({"areas":[{"id":1,"levels":[{"id":1,"board":["3"]},{"id":2,"board":["3,3"]}]},
                      {"id":2,"levels":[{"id":1,"board":["3,3,3"]}]}]})");
    // Holding the pointer keeps the first record alive, so the comparisons below test identity and
    // not equal content.
    auto area1 = DataModel::currentAreaInfo();
    // Same id: no new lookup, even after the records were replaced.
    References::gameInfo.areas[0] = std::make_shared<AreaInfo>(Value::parse(R"({"id":1,"levels":[]})"));
    DataModel::setCurrentAreaId(1);
    EXPECT_EQ(DataModel::currentAreaInfo(), area1);
    // Unknown area: the id is stored, the record kept.
    DataModel::setCurrentAreaId(9);
    EXPECT_EQ(DataModel::currentAreaId(), 9);
    EXPECT_EQ(DataModel::currentAreaInfo(), area1);
    // The same level id looked up again picks up the change of area.
    DataModel::setCurrentAreaId(2);
    // Level id 1 exists in both areas. The row has three cells only in area 2, so the size check
    // shows which area was searched.
    ASSERT_TRUE(DataModel::setCurrentLevelId(1));
    EXPECT_EQ(DataModel::currentLevelInfo()->board[0].size(), 3u);
    // An unknown level is reported and leaves no record in place.
    EXPECT_FALSE(DataModel::setCurrentLevelId(5));
    EXPECT_EQ(DataModel::currentLevelId(), 5);
    // After a false return the level pointer is null, so it must be checked before use.
    EXPECT_EQ(DataModel::currentLevelInfo(), nullptr);
    DataModel::init();
    // at() throws on a missing key and cannot insert one, so it leaves the size checked next
    // undisturbed.
    EXPECT_EQ(DataModel::CLASS_IDS.at("13558"), "Atom Smasher");
    EXPECT_EQ(DataModel::CLASS_IDS.size(), 15u);
}

TEST(RemoteAliases, OnlyTheTwoRecordsAreMade) {
    const auto level = Value::parse(R"({"id":3,"board":["3"]})");
    auto made = RemoteAliases::make("WLevelInfo", level);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(std::get<std::shared_ptr<LevelInfo>>(*made)->id, 3);
    // This JSON has no "levels", yet an area record is made: that requirement is enforced by
    // readGameDefinitions, not here.
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<AreaInfo>>(*RemoteAliases::make("WAreaInfo", level)));
    // The last name differs from a known alias only in case, so matching is case-sensitive.
    for (const char* alias : {"flash.utils.ByteArray", "WGameManager", "", "wlevelinfo"})
        EXPECT_FALSE(RemoteAliases::make(alias, level).has_value()) << alias;
    // A known alias is not enough; an array as the value yields an empty result.
    EXPECT_FALSE(RemoteAliases::make("WLevelInfo", Value::parse("[1]")).has_value());
}

TEST_F(EngineTest, ConditionTextsAndClockTexts) {
    load(oneLevel({"3"}));
    EXPECT_EQ(WinLoseConditionData(true, "Bring down all # flasks", "12").conditionText(), "Bring down all 12 flasks");
    // Every delimiter is replaced, not just the first.
    EXPECT_EQ(WinLoseConditionData(false, "# and #", "7").conditionText(), "7 and 7");
    // Without data the text stays as written, delimiter included.
    EXPECT_EQ(WinLoseConditionData(true, "Score # points").conditionText(), "Score # points");
    // 3661 seconds gives "1:01" and not "61:01", while seconds are padded to two digits, as in
    // "0:05".
    const std::pair<int, const char*> clock[] = {{75, "1:15"}, {5, "0:05"}, {600, "10:00"}, {3661, "1:01"}, {0, "0:00"}};
    for (const auto& [t, text] : clock) EXPECT_EQ(GameInfo::timeText(t), text) << t;
}

TEST_F(EngineTest, MovesAndTimeFollowTheLevelKind) {
    load(oneLevel({"3,3,3"}));  // a move level
    game.buildLevel();
    auto& info = *GameManager::_gameInfo;
    EXPECT_EQ(info.movesLeft(), 20);
    // Ignored, because the level counts moves and not time.
    info.setTimeLeft(30);
    EXPECT_EQ(info.timeLeft(), 0);
    // Drops what buildLevel() may have recorded, so the exact list below holds only the effects of
    // running out of moves, in order.
    game.calls.clear();
    info.setMovesLeft(0);
    EXPECT_EQ(game.movesOrTimeText, "0");
    EXPECT_EQ(game.calls, (std::vector<std::string>{"disablePurchasing", "disableBoosts"}));

    // Editing the live record turns it into a time level without a rebuild; the setters follow the
    // record's current values.
    DataModel::currentLevelInfo()->moves = 0;
    DataModel::currentLevelInfo()->time = 60;
    info.setTimeLeft(-3);
    EXPECT_EQ(info.timeLeft(), 0);
    // Now the move setter is the one without effect, and the count still reads 0.
    info.setMovesLeft(4);
    EXPECT_EQ(info.movesLeft(), 0);
    EXPECT_EQ(info.getImpedimentCount("Smoke_5"), 0);
}

TEST(AssetNames, CascadeSoundsStopAtTen) {
    EXPECT_STREQ(AssetName::cascadeSound(1), "cascadeA");
    EXPECT_STREQ(AssetName::cascadeSound(10), "cascadeJ");
    // Steps count from 1; outside 1 to 10 the result is null, so callers must check it before
    // playing a sound.
    EXPECT_EQ(AssetName::cascadeSound(11), nullptr);
    EXPECT_EQ(AssetName::cascadeSound(0), nullptr);
}

// Recording fake of the statistics service.
class RecordingStatistics : public serviceBase::ServiceBase,
                            public virtual services::statisticsService::interfaces::IStatisticsService {
public:
    RecordingStatistics() : ServiceBase(typeid(RecordingStatistics)) {}
    // Records nothing, so a path sent here instead of to the page tracker would leave pages empty
    // and fail the test.
    void trackNimboEventClick(const std::string&, const std::optional<std::string>&, const std::optional<std::string>&,
                              double) override {}
    void trackNimboPageClick(const std::string& page) override { pages.push_back(page); }
    std::vector<std::string> pages;
};

TEST(References, StatisticsPathsGoToThePageTracker) {
    References::sendStatistics("/300/nothing");  // no service: nothing happens
    auto fake = std::make_shared<RecordingStatistics>();
    References::statisticsService = fake;
    References::sendStatistics("/300/levelStart");
    // The service pointer is static and outlives the test; without the reset, later tests would
    // report to this fake. The local pointer keeps the fake readable afterwards.
    References::statisticsService.reset();
    // Exactly one entry also shows that the path sent before the service existed was dropped, not
    // queued.
    EXPECT_EQ(fake->pages, (std::vector<std::string>{"/300/levelStart"}));
}

} // namespace
} // namespace quarklab::test
