/*
 * Holds the item counts as one JSON object in memory and writes it back as a local SQL row on
 * devices or through the sync manager otherwise. PlayerLocalData reaches it through hooks(): a
 * load reads the stored text, ends in finishLoad, and from then on the lives hook answers from
 * here. Changes go into inventory_ first and reach storage through savePlayerInventory, which
 * localHeld_ and serverHeld_ block after a failed read. The lives clock ticks against the stored
 * "livesgivenon" moment, awarding lives and reporting the time left. Callbacks that may arrive
 * late check a life token, and load answers also check generation_.
 */
#include "subApplications/quarklab/player/PlayerInventory.hpp"

#include "utilities/gameComponentLibrary/interfaces/IGameComponentInterfaces.hpp"

#include <algorithm>
#include <limits>

#include "SDK2/SDK.hpp"
#include "base/Report.hpp"
#include "runtime/data/LenientNumber.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/loop/Timer.hpp"
#include "services/localStorageService/interfaces/ILocalStorageService.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/player/PlayerStorage.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

using base::Report;
using services::localStorageService::interfaces::ILocalStorageService;
using services::localStorageService::interfaces::ISQLResultProxy;
using services::systemDialogueService::interfaces::ISystemDialogueService;
using services::systemDialogueService::interfaces::PopupParameters;

namespace {

constexpr const char* kInventoryKey = "inventory";
constexpr const char* kUnreadableKey = "inventory.unreadable";

// A stored number read leniently: a number (fractions cut), the leading
// integer of a text, true as 1, anything else 0.
std::int64_t readNumber(const rt::json::Value& v) {
    // Whole numbers stay exact beyond what a double holds.
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    // Whatever is left goes through the lenient reader: "12 left" gives 12, 3.9 gives 3, null
    // gives 0. A value too large for 64 bits saturates instead of wrapping.
    return rt::saturatedInt64(rt::readNumber(v, rt::NumberReading::LeadingInteger).value_or(0));
}

// Compares in 64 bits before narrowing, because a cast made first could wrap: -3 becomes 0 and
// 5,000,000,000 becomes 2,147,483,647.
int clampCount(std::int64_t n) {
    if (n < 0) return 0;
    return static_cast<int>(std::min<std::int64_t>(n, std::numeric_limits<int>::max()));
}

// The configured id may be a number or a text. With neither the result is empty, which leaves an
// empty segment in the statistics paths built from it.
std::string viewId() {
    const auto& v = Config::get("ApplicationViewId");
    if (v.is_number()) return std::to_string(readNumber(v));
    if (v.is_string()) return v.get<std::string>();
    return {};
}

} // namespace

// Initialisation follows the order of declaration in the class, so services_ is filled before
// clock_ reads its loop; the parameter itself has been moved from by then. progressLife_ lets the
// destructor tell whether the referenced progress record still exists. The clock is only created
// here; lives(), consume() and startLivesTimer() start it.
PlayerInventory::PlayerInventory(PlayerLocalData& progress, Services services)
    : progress_(progress), progressLife_(progress.lifeWatch()), services_(std::move(services)),
      clock_(std::make_unique<rt::Timer>(CLOCK_TICK_MS, 0, services_.loop)) {
    // On the virtual clock the date starts at the real one and then moves
    // only with the loop's time.
    rt::EventLoop& loop = services_.loop ? *services_.loop : rt::EventLoop::current();
    // Example: with the system at 1,000,000 and the loop at 200 this is 999,800, so now() at loop
    // time 1,200 gives 1,001,000, one second later.
    virtualEpoch_ = playerStorage::systemNowMs() - loop.now();
    clock_->addEventListener(rt::TimerEvent::TIMER, rt::Callback::fromFunction([this](rt::Event&) { tick(); }));
}

PlayerInventory::~PlayerInventory() {
    // The tick handler holds a plain pointer to this object, so the clock stops before anything
    // else is taken apart. Members are destroyed after this body, so inventory_ can still be read
    // during the flush below.
    clock_->stop();
    // A save that failed is tried once more on the way out, while the
    // progress and the inventory are both there.
    if (progressLife_) progress_.flushPendingLocalSave();
}

// Each hook holds this object together with a watch on its life, because PlayerLocalData may keep
// the hooks longer than the inventory lives. After that they do nothing, or answer nullopt or 0.
PlayerLocalData::Inventory PlayerInventory::hooks() {
    auto life = life_.watch();
    PlayerLocalData::Inventory h;
    h.load = [this, life](std::function<void()> done) {
        if (life) load(std::move(done));
    };
    h.save = [this, life] {
        if (life) savePlayerInventory();
    };
    h.localText = [this, life]() -> std::optional<std::string> {
        // Without a completed, successful read there is no text to offer, so a write made from
        // this hook cannot replace the stored row with an inventory that never came from it.
        if (!life || !services_.player.isDevice || localHeld_ || loadState_ != 2) return std::nullopt;
        return rt::json::stringify(inventory_);
    };
    // Until the inventory has been read (and when it could not be) the
    // progress record keeps its own copy.
    h.lives = [this, life] {
        if (!life) return 0;
        return loadState_ == 2 && !localHeld_ && !serverHeld_ ? getConsumable("lives") : progress_.livesCopy();
    };
    h.addLife = [this, life] {
        if (life) addLife();
    };
    h.loaded = [this, life](int) {
        if (life) showLivesWin();
    };
    return h;
}

// ---- helpers ---------------------------------------------------------------------

std::string PlayerInventory::lowerCase(const std::string& name) {
    std::string out = name;
    // The cast matters: std::tolower is undefined for negative values, which a plain char may hold
    // for bytes above 127.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only a space begins a new word and other letters stay as they are: "head start" becomes "Head
// Start", but "HEAD start" becomes "HEAD Start". The store looks up its configuration entries by
// this form.
std::string PlayerInventory::titleCase(const std::string& name) {
    std::string out = name;
    bool start = true;
    for (auto& c : out) {
        if (c == ' ') {
            start = true;
            continue;
        }
        if (start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = false;
    }
    return out;
}

// With the id "42", "Head Start" gives "42_head start"; the space is kept. The id is read at each
// call, so once facebookID changes the same item is looked up under another key.
std::string PlayerInventory::key(const std::string& name) const { return progress_.facebookID + "_" + lowerCase(name); }

// A missing key reads 0 and is not added to the record by being read.
std::int64_t PlayerInventory::read(const std::string& k) const {
    const auto it = inventory_.find(k);
    return it == inventory_.end() ? 0 : readNumber(*it);
}

// The first source that applies wins: the moment fixed for a running tick, the injected clock, the
// virtual date, then the system date. Every "livesgivenon" written here comes from this method, so
// elapsed times compare like with like.
std::int64_t PlayerInventory::now() const {
    if (tickNow_) return *tickNow_;
    if (services_.now) return services_.now();
    rt::EventLoop& loop = services_.loop ? *services_.loop : rt::EventLoop::current();
    if (loop.clockMode() == rt::ClockMode::Virtual) return virtualEpoch_ + loop.now();
    return playerStorage::systemNowMs();
}

// The order protects each step from a null pointer, and callers use sdk->getSyncManager() without
// further checks once this has returned true.
bool PlayerInventory::socialLoggedIn() const {
    return services_.player.sdk && services_.player.sdk->getSyncManager() &&
           services_.player.sdk->isFacebookAuthenticated();
}

void PlayerInventory::popup(const std::string& text, const std::string& title) {
    if (!services_.player.dialogs) return;
    PopupParameters params;
    params.okText = "OK";
    services_.player.dialogs->showPopupMessage(text, title, ISystemDialogueService::POPUP_TYPE_INFORMATIONAL,
                                               ISystemDialogueService::MODAL_APPLICATION, params);
}

// ---- items -------------------------------------------------------------------------

int PlayerInventory::getConsumable(const std::string& type) const { return clampCount(read(key(type))); }

// The value is stored as given, with no lower bound and no life maximum; a stored -2 reads back as
// 0 through getConsumable. With updateStorage false the change stays in memory until some later
// save.
void PlayerInventory::setConsumable(const std::string& type, std::int64_t value, bool updateStorage) {
    inventory_[key(type)] = value;
    if (updateStorage) savePlayerInventory();
}

// The storage key uses the lower-case name, while the lives branch compares the type exactly as
// the caller wrote it. The callback and the save happen even when nothing was left to use.
void PlayerInventory::consume(Callback callback, const std::string& type) {
    const std::string name = lowerCase(type);
    const int count = getConsumable(name);
    if (count > 0) {
        const std::string area = std::to_string(DataModel::currentAreaId());
        const std::string level = std::to_string(DataModel::currentLevelId());
        const std::string view = viewId();
        const auto send = [this](const std::string& path) {
            if (services_.track)
                services_.track(path);
            else
                References::sendStatistics(path);
        };
        // Each use is reported under two paths holding the same parts, once grouped by item and
        // once by place: /V/boostUsed/lives/area_1/level_3 and /V/area_1/level_3/boostUsed/lives.
        send("/" + view + "/boostUsed/" + name + "/area_" + area + "/level_" + level);
        send("/" + view + "/area_" + area + "/level_" + level + "/boostUsed/" + name);
        inventory_[key(name)] = count - 1;
    }
    // Only a loss that finds the clock stopped sets the start of the interval. Going from 5 to 4
    // starts it; losing another life ten minutes later leaves the start alone, so the next life is
    // still due 30 minutes after the first loss.
    if (type == "Lives" && !livesClockRunning() && getConsumable("lives") < maxLives_) {
        startClock();
        inventory_[key("livesgivenon")] = now();
    }
    // The callback already sees the lowered count, and as the save comes after it, changes the
    // callback makes in memory are stored too.
    if (callback) callback(Json{{"type", getConsumable(name)}});
    savePlayerInventory();
}

// ---- the record --------------------------------------------------------------------

void PlayerInventory::load(std::function<void()> done) {
    // Until the first load the maximum is 0, so lives() finds no shortfall and starts no clock.
    maxLives_ = Config::integer("LivesMax", 5);
    loadState_ = 1;
    serverHeld_ = false;
    localHeld_ = false;
    // Each load takes a new number. If a second load starts before the first is answered, the
    // first answer no longer matches and is dropped, and its done is never called.
    const auto generation = ++generation_;
    auto life = life_.watch();
    const auto& s = services_.player;
    if (s.isDevice) {
        // With nothing to read from, the load completes at once and keeps the inventory already in
        // memory.
        if (!s.storage) {
            finishLoad(done);
            return;
        }
        s.storage->executeSQLStatement(
            s.storage->playerDataQueries().selectPlayerData(),
            ILocalStorageService::Parameters{{"userId", std::int64_t{0}}, {"key", kInventoryKey}},
            [this, life, generation, done](std::shared_ptr<const ISQLResultProxy> result) {
                if (!life || generation != generation_) return;
                const bool found = result && result->data() && !result->data()->empty();
                onLocalRow(found,
                           found ? playerStorage::columnText(result->data()->front(), "playerData") : std::string(),
                           done);
            },
            [this, life, generation, done](const rt::sql::Error& e) {
                if (!life || generation != generation_) return;
                // The game goes on with the inventory in memory; this load
                // writes no local row, so the row it could not read is kept.
                Report::TRACE_INFO(*this, "inventory: the local row could not be read:", e.describe());
                // Set before finishLoad, because finishLoad may credit waiting purchases and save,
                // and that save would overwrite the unread row.
                localHeld_ = true;
                finishLoad(done);
            });
        return;
    }
    if (!socialLoggedIn()) {
        finishLoad(done);
        return;
    }
    services_.player.sdk->getSyncManager()->ListGameData(
        kInventoryKey,
        [this, life, generation, done](const Json& answer) {
            if (!life || generation != generation_) return;
            onListing(answer, done);
        },
        false);
}

rt::Result<PlayerInventory::Json> PlayerInventory::parse(const std::string& text) {
    auto value = rt::json::parse(text);
    if (!value) return value.error();
    // A record written as a JSON string of itself is read through.
    if (value->is_string()) {
        // The text is parsed in full before the assignment replaces the string it refers to. Only
        // one layer is opened: a string inside a string fails the object check below.
        value = rt::json::parse(value->get_ref<const std::string&>());
        if (!value) return value.error();
    }
    // Valid JSON such as [1] or 7 is refused as well, since the rest of the class looks values up
    // by key.
    if (!value->is_object()) return rt::DataError{"the stored inventory is not an object"};
    return std::move(value).value();
}

// The text that could not be read goes into a record of its own, so that
// the saves that follow never wipe out what was stored.
void PlayerInventory::keepAside(const std::string& text, const rt::DataError& why) {
    Report::TRACE_INFO(*this, "inventory: the stored inventory could not be read (" + why.describe() + "); kept as",
                       kUnreadableKey);
    // Nothing waits for this write: the load goes on, and a failure on the device is only
    // reported. On the web it needs a social login, as the other server writes do.
    const auto& s = services_.player;
    if (s.isDevice && s.storage) {
        auto life = life_.watch();
        s.storage->executeSQLStatement(s.storage->playerDataQueries().insertPlayerData(),
                                       ILocalStorageService::Parameters{
                                           {"userId", std::int64_t{0}}, {"key", kUnreadableKey}, {"playerData", text}},
                                       {}, [this, life](const rt::sql::Error& e) {
                                           if (life)
                                               Report::TRACE_INFO(*this,
                                                                  "inventory: could not keep the text:", e.describe());
                                       });
    } else if (!s.isDevice && socialLoggedIn()) {
        s.sdk->getSyncManager()->updateGameData(kUnreadableKey, nullptr, Json(text), 0);
    }
}

void PlayerInventory::onLocalRow(bool found, const std::string& text, const std::function<void()>& done) {
    if (!found) {
        // No row (a database from before the inventory had one): make it,
        // so that the saves that follow have a row to update.
        const auto& s = services_.player;
        auto life = life_.watch();
        // The new row holds whatever is in memory at this point, and the load completes without
        // waiting for the insert.
        s.storage->executeSQLStatement(
            s.storage->playerDataQueries().insertPlayerData(),
            ILocalStorageService::Parameters{
                {"userId", std::int64_t{0}}, {"key", kInventoryKey}, {"playerData", rt::json::stringify(inventory_)}},
            {}, [this, life](const rt::sql::Error& e) {
                if (life) Report::TRACE_INFO(*this, "inventory: the row could not be made:", e.describe());
            });
        finishLoad(done);
        return;
    }
    if (auto read = parse(text)) {
        inventory_ = std::move(read).value();
    } else {
        keepAside(text, read.error());
        inventory_ = Json::object();
    }
    // Runs once per account: it needs a known id and a record not yet marked as connected, and it
    // sets that mark itself.
    if (progress_.facebookConnected == 0 && !progress_.facebookID.empty()) {
        // Items gathered before the first social login join the account.
        Json moved = Json::object();
        // Keys written without an id begin with the underscore, so putting the id in front is
        // enough: "_lives" becomes "42_lives", the form key() now asks for.
        for (auto it = inventory_.begin(); it != inventory_.end(); ++it) moved[progress_.facebookID + it.key()] = *it;
        inventory_ = std::move(moved);
        progress_.facebookConnected = 1;
        // The joined state is saved at once, so a later load never joins it again.
        progress_.savePlayerData();
        savePlayerInventory();
    }
    // Checked after the join, when the keys carry the id; before it, "_lives" would not be found
    // and the count would be set anew. Only a missing count gets the starting lives, so a stored 0
    // stays 0. setLives caps the five at the maximum, so with LivesMax 3 it stores 3.
    if (!inventory_.contains(key("lives"))) setLives(5);
    finishLoad(done);
}

// Expects [{"data": [{"data": text or object}]}]. An empty inner list is a valid answer meaning
// nothing is stored yet, and leads to a new inventory. An "error" member or another shape means
// the stored state is unknown, and then nothing may be written over it.
void PlayerInventory::onListing(const Json& answer, const std::function<void()>& done) {
    bool listing = false;
    std::string text;
    if (answer.is_array() && !answer.empty() && answer[0].is_object() && !answer[0].contains("error")) {
        const auto rows = answer[0].find("data");
        if (rows != answer[0].end() && rows->is_array()) {
            listing = true;
            if (!rows->empty() && (*rows)[0].is_object()) {
                const auto data = (*rows)[0].find("data");
                if (data != (*rows)[0].end())
                    text = data->is_string()   ? data->get<std::string>()
                           : data->is_object() ? rt::json::stringify(*data)
                                               : std::string();
            }
        }
    }
    if (!listing) {
        // The server copy is unknown: it is not replaced in this load.
        Report::TRACE_INFO(*this, "inventory: the server copy could not be listed");
        // As with the local row, this is set before finishLoad so that crediting waiting purchases
        // cannot save over the server copy.
        serverHeld_ = true;
        finishLoad(done);
        return;
    }
    if (!text.empty()) {
        auto read = parse(text);
        if (read) {
            inventory_ = std::move(read).value();
            if (!inventory_.contains(key("lives"))) setLives(5);
            finishLoad(done);
            return;
        }
        // Must come before setLives below, whose save replaces the record this text came from.
        keepAside(text, read.error());
    }
    inventory_ = Json::object();
    setLives(5);
    finishLoad(done);
}

void PlayerInventory::finishLoad(const std::function<void()>& done) {
    // The state changes before the credits, because credit() puts the id back in the queue while
    // the state is 1.
    loadState_ = 2;
    if (!recoveredWaiting_.empty()) {
        std::vector<std::string> waiting;
        // The queue is emptied before its entries are credited, so a later load cannot credit them
        // a second time. No popup is shown here: a purchase queued by credit() has already shown
        // its own.
        waiting.swap(recoveredWaiting_);
        for (const auto& id : waiting) credit(id, false);
        savePlayerInventory();
    }
    // Called last, so the caller finds the credited counts and a load state of 2.
    if (done) done();
}

// Returns without a word when there is nowhere to write or writing is held; the change then lives
// in memory only. The local write is an update, which relies on the row onLocalRow makes when none
// is found.
void PlayerInventory::savePlayerInventory() {
    const auto& s = services_.player;
    const std::string text = rt::json::stringify(inventory_);
    if (s.isDevice) {
        if (!s.storage || localHeld_) return;
        // After a failed write both rows are written again, together.
        if (progress_.localSavePending() && loadState_ == 2) {
            progress_.flushPendingLocalSave();
            return;
        }
        auto life = life_.watch();
        s.storage->executeSQLStatement(
            s.storage->playerDataQueries().updatePlayerData(),
            ILocalStorageService::Parameters{{"userId", std::int64_t{0}}, {"key", kInventoryKey}, {"playerData", text}},
            {}, [this, life](const rt::sql::Error& e) {
                // The failure goes to the progress record, whose localSavePending is asked above
                // before the next write.
                if (life) progress_.localWriteFailed("the inventory row", e);
            });
        return;
    }
    if (!socialLoggedIn() || serverHeld_) return;
    auto life = life_.watch();
    sdk::SDK* sdkObject = s.sdk;
    s.sdk->getSyncManager()->updateGameData(
        kInventoryKey,
        [this, life, sdkObject](const Json& answer) {
            if (!life || sdk::answerOf(answer).ok()) return;
            Report::TRACE_INFO(*this, "inventory: the server save failed");
            // The inventory is kept on the server only on the web.
            playerStorage::showServerSaveFailed(services_.player.dialogs.get(), sdkObject, false, life);
        },
        Json(text), 0);
}

// ---- lives -------------------------------------------------------------------------

std::int64_t PlayerInventory::livesGivenOn() const { return read(key("livesgivenon")); }

bool PlayerInventory::livesClockRunning() const { return clock_->running(); }

void PlayerInventory::startClock() {
    if (!clock_->running()) clock_->start();
}

void PlayerInventory::stopClock() {
    if (clock_->running()) clock_->stop();
}

void PlayerInventory::countdown(double secondsLeft) {
    if (livesWindow_) livesWindow_(secondsLeft, getConsumable("lives"), maxLives_);
}

// The stored start is left as it is when the clock starts here, so time that passed while it was
// stopped still counts. With 2 lives of 5 and a start 65 minutes ago, the first tick awards two.
int PlayerInventory::lives() {
    const int count = getConsumable("lives");
    if (count < maxLives_ && !livesClockRunning()) startClock();
    return count;
}

void PlayerInventory::setLives(int value) {
    inventory_[key("lives")] = std::min(value, maxLives_);
    savePlayerInventory();
}

// The start of the interval is not touched, so a life added this way does not lengthen the wait
// for the next one.
void PlayerInventory::addLife() { setLives(std::min(getConsumable("lives") + 1, maxLives_)); }

void PlayerInventory::giveLife(Callback callback) {
    int count = getConsumable("lives");
    if (count < maxLives_) {
        const std::int64_t elapsed = now() - livesGivenOn();
        // A start later than now, as after the date was set back, gives no lives instead of taking
        // some away.
        const std::int64_t n = elapsed > 0 ? elapsed / LIFE_INTERVAL_MS : 0;
        // Example: 3 lives of 5 and 95 minutes elapsed give 95 / 30 = 3 whole intervals, and 3 + 3
        // is cut to 5.
        count = static_cast<int>(std::min<std::int64_t>(count + n, maxLives_));
        inventory_[key("lives")] = count;
        if (livesClockRunning()) {
            if (count >= maxLives_) {
                stopClock();
                countdown(0);
            } else {
                // The next interval counts from this moment, so minutes beyond the last whole
                // interval are not carried over. At the maximum the start is left alone, as the
                // next loss through consume() sets a new one. Saving is left to the caller.
                inventory_[key("livesgivenon")] = now();
            }
        }
    }
    if (callback) callback(Json{{"type", getConsumable("lives")}});
}

// Needs a stored start. A missing one would read 0, and the time since the epoch would fill every
// life at once. The save happens only with an award, so the ticks in between write nothing.
void PlayerInventory::giveFreeLife(Callback callback) {
    const auto it = inventory_.find(key("livesgivenon"));
    if (it != inventory_.end()) {
        const std::int64_t elapsed = now() - readNumber(*it);
        if (elapsed >= LIFE_INTERVAL_MS && getConsumable("lives") < maxLives_) {
            giveLife();
            savePlayerInventory();
        }
    }
    if (callback) callback(Json{{"type", getConsumable("lives")}});
}

void PlayerInventory::tick() {
    // One moment for the whole tick: an award restarts the interval at the
    // time the remaining time is counted from, so it shows 30:00 whole.
    tickNow_ = now();
    // Clears the fixed moment on every way out, including the early return below. If it stayed
    // set, now() would stand still from then on.
    struct Release {
        std::optional<std::int64_t>& at;
        ~Release() { at.reset(); }
    } release{tickNow_};
    giveFreeLife();
    if (!livesClockRunning()) return; // the award reached the maximum
    const std::int64_t t = now();
    // Example: a start 12 minutes ago leaves 1,800,000 - 720,000 = 1,080,000 ms, shown as 1,080
    // seconds. Right after an award the start equals t, so the full interval remains.
    std::int64_t r = LIFE_INTERVAL_MS - (t - livesGivenOn());
    // Overdue with nothing awarded: no start is stored, or the lives are already at the maximum. A
    // new interval begins now, and this tick shows 0.
    if (r < 0) {
        r = 0;
        inventory_[key("livesgivenon")] = t;
    } else if (r > LIFE_INTERVAL_MS) {
        // The start lies in the future, so the wait would exceed one interval; it begins again
        // from now. Like the correction above, this stays in memory until the next save.
        inventory_[key("livesgivenon")] = t;
        r = LIFE_INTERVAL_MS;
    }
    countdown(static_cast<double>(r) / 1000.0);
}

void PlayerInventory::startLivesTimer() {
    countdown(static_cast<double>(LIFE_INTERVAL_MS - (now() - livesGivenOn())) / 1000.0);
    // The count that decides here is the progress record's copy, not the one in this inventory.
    if (progress_.livesCopy() < maxLives_ && !livesClockRunning()) startClock();
}

void PlayerInventory::stopLivesTimer() { stopClock(); }

void PlayerInventory::setLivesWindow(
    const std::shared_ptr<utilities::gameComponentLibrary::interfaces::ILives>& window) {
    namespace gcl = utilities::gameComponentLibrary::interfaces;
    // Held weakly, so the inventory does not keep the window alive; once it is gone, or if it has
    // no countdown interface, updates are dropped quietly.
    std::weak_ptr<gcl::ILivesCountdown> clock = std::dynamic_pointer_cast<gcl::ILivesCountdown>(window);
    // A null window removes the current one. Naming LivesWindow selects the overload that takes a
    // function instead of calling this one again.
    if (!window) return setLivesWindow(LivesWindow{});
    setLivesWindow([clock](double secondsLeft, int lives, int maxLives) {
        if (auto face = clock.lock()) face->countdown(secondsLeft, lives, maxLives);
    });
}

void PlayerInventory::showLivesWin() {
    // Comes before the countdown because it rebuilds the lives window, and the time has to land on
    // the new one.
    DataModel::setLivesRemaining(getConsumable("lives"));
    std::int64_t r = LIFE_INTERVAL_MS - (now() - livesGivenOn());
    // Limits only what is shown and leaves the stored start alone, unlike tick(): a missing start
    // shows 0 and a future one shows the whole 30 minutes.
    r = std::clamp<std::int64_t>(r, 0, LIFE_INTERVAL_MS);
    countdown(getConsumable("lives") >= maxLives_ ? 0.0 : static_cast<double>(r) / 1000.0);
}

} // namespace quarklab
