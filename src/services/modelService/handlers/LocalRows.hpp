#pragma once
// The offline copies of the player in the local database (device mode):
// the pet information table (the current pet) and the user information
// table, one row per user. Every value is bound as a named parameter.
//
// A row is written by an update of the user's row and, when that changed
// no row, an insert. Writes of one table run one after another: a second
// write waits until the first has ended, so two quick writes for a user
// without a row never insert two rows.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/localStorageService/interfaces/ILocalStorageService.hpp"

namespace services::modelService {

struct LocalTable {
    const char* create;
    const char* update;
    const char* insert;
    const char* select;
};

// PetInfo (userId, petId, petClassId, skeletonId, petName, happiness,
// hunger, health) and UserInfo (userId, username, tier).
const LocalTable& petInfoTable();
const LocalTable& userInfoTable();

// Parses a user id that is a decimal integer (an optional minus and
// digits only); none for anything else.
std::optional<std::int64_t> decimalUserId(const std::string& text);

class SerialRowWriter {
public:
    using Storage = localStorageService::interfaces::ILocalStorageService;
    using Parameters = Storage::Parameters;
    using Trace = std::function<void(const char*)>;
    struct Texts {
        const char* updated;
        const char* updateFailed;
        const char* inserted;
        const char* insertFailed;
    };

    SerialRowWriter(const LocalTable& table, Texts texts) : table_(table), texts_(texts) {}

    // Writes the row of params[":userId"] once the writes before it ended.
    // A later write for the same user replaces one still waiting.
    void write(const std::shared_ptr<Storage>& storage, Parameters params, Trace trace);
    bool busy() const { return busy_; }

private:
    struct Pending {
        std::weak_ptr<Storage> storage;
        Parameters params;
        Trace trace;
    };
    void start(Pending pending);
    void finished();

    const LocalTable& table_;
    Texts texts_;
    bool busy_ = false;
    std::weak_ptr<Storage> running_;
    std::deque<Pending> waiting_;
};

// The writers of the two tables (one each for the run).
SerialRowWriter& petRowWriter();
SerialRowWriter& userRowWriter();

}  // namespace services::modelService
