/*
 * Keeps local rows of pet info and user info, one per user. For each table a SerialRowWriter turns
 * a write into create, update and, if no row was touched, insert. It runs one such chain at a
 * time, and the end of a chain goes through finished, which starts the next waiting write. The
 * tables put no unique rule on userId, so this order is what keeps a user from getting two rows.
 */
#include "services/modelService/handlers/LocalRows.hpp"

#include <cctype>
#include <charconv>

namespace services::modelService {

// Statements go by position: create, update, insert, select. The names after the colons must match
// the keys of the write's parameters. IF NOT EXISTS leaves an existing table as it is, so a column
// added here does not reach it.
const LocalTable& petInfoTable() {
    static const LocalTable table{
        "CREATE TABLE IF NOT EXISTS PetInfo (userId INTEGER, petId INTEGER, petClassId INTEGER, "
        "skeletonId INTEGER, petName TEXT, happiness INTEGER, hunger INTEGER, health INTEGER)",
        "UPDATE PetInfo SET petId = :petId, petClassId = :petClassId, skeletonId = :skeletonId, "
        "petName = :petName, happiness = :happiness, hunger = :hunger, health = :health WHERE userId = :userId",
        "INSERT INTO PetInfo (userId, petId, petClassId, skeletonId, petName, happiness, hunger, health) "
        "VALUES (:userId, :petId, :petClassId, :skeletonId, :petName, :happiness, :hunger, :health)",
        "SELECT userId, petId, petClassId, skeletonId, petName, happiness, hunger, health FROM PetInfo "
        "WHERE userId = :userId"};
    return table;
}

const LocalTable& userInfoTable() {
    static const LocalTable table{
        "CREATE TABLE IF NOT EXISTS UserInfo (userId INTEGER, username TEXT, tier INTEGER)",
        "UPDATE UserInfo SET username = :username, tier = :tier WHERE userId = :userId",
        "INSERT INTO UserInfo (userId, username, tier) VALUES (:userId, :username, :tier)",
        "SELECT userId, username, tier FROM UserInfo WHERE userId = :userId"};
    return table;
}

std::optional<std::int64_t> decimalUserId(const std::string& text) {
    // A minus counts as a sign only with something after it: "-" fails as a non-digit, "-42" gives
    // -42, "007" gives 7, and empty text or 19 digits give nullopt.
    std::size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
    if (i >= text.size() || text.size() - i > 18) return std::nullopt;
    for (std::size_t k = i; k < text.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return std::nullopt;
    // At most 18 digits: always within the range.
    std::int64_t id = 0;
    (void)std::from_chars(text.data(), text.data() + text.size(), id);
    return id;
}

void SerialRowWriter::write(const std::shared_ptr<Storage>& storage, Parameters params, Trace trace) {
    // A write whose database went away never ends: it no longer holds the
    // queue.
    if (busy_ && running_.expired()) {
        busy_ = false;
        waiting_.clear();
    }
    Pending pending{storage, std::move(params), std::move(trace)};
    if (!busy_) {
        start(std::move(pending));
        return;
    }
    // A newer write for the same user takes the place of the waiting one, whose trace is then
    // never called. The row is written whole, so only the last values matter.
    for (auto& w : waiting_)
        if (w.params.at("userId") == pending.params.at("userId")) {
            w = std::move(pending);
            return;
        }
    waiting_.push_back(std::move(pending));
}

void SerialRowWriter::start(Pending pending) {
    auto storage = pending.storage.lock();
    if (!storage) return finished();
    // Set before the statements go out, so a callback that runs at once finds the state it has to
    // clear.
    busy_ = true;
    running_ = storage;
    storage->executeSQLStatement(table_.create, std::nullopt);
    auto params = pending.params;
    auto trace = pending.trace;
    std::weak_ptr<Storage> weak = storage;
    storage->executeSQLStatement(
        table_.update, params,
        [this, weak, params, trace](std::shared_ptr<const localStorageService::ISQLResultProxy> result) {
            // No affected row is taken to mean that the user has no row yet, and only then is one
            // inserted. The trace comes before finished because finished may start the next write
            // at once.
            if (result && result->rowsAffected() > 0) {
                if (trace) trace(texts_.updated);
                return finished();
            }
            auto storage = weak.lock();
            if (!storage) return finished();
            storage->executeSQLStatement(
                table_.insert, params,
                [this, trace](std::shared_ptr<const localStorageService::ISQLResultProxy>) {
                    if (trace) trace(texts_.inserted);
                    finished();
                },
                [this, trace](const rt::sql::Error&) {
                    if (trace) trace(texts_.insertFailed);
                    finished();
                });
        },
        [this, trace](const rt::sql::Error&) {
            if (trace) trace(texts_.updateFailed);
            finished();
        });
}

void SerialRowWriter::finished() {
    busy_ = false;
    running_.reset();
    if (waiting_.empty()) return;
    // Taken off the queue before start, because start comes straight back here when that write's
    // database is gone.
    Pending next = std::move(waiting_.front());
    waiting_.pop_front();
    start(std::move(next));
}

SerialRowWriter& petRowWriter() {
    // One writer for the whole program: a second one for this table would not see this queue, and
    // both could insert a row for the same user.
    static SerialRowWriter writer(petInfoTable(),
                                  {"Pet info successfully updated in local database",
                                   "Failed to update pet info in the local database",
                                   "Pet info successfully inserted into local database",
                                   "Failed to insert pet info in the local database"});
    return writer;
}

SerialRowWriter& userRowWriter() {
    // A queue of its own, so user writes do not wait for pet writes.
    static SerialRowWriter writer(userInfoTable(),
                                  {"User info successfully updated in local database",
                                   "Failed to update user info in the local database",
                                   "User info successfully inserted into local database",
                                   "Failed to insert user info in the local database"});
    return writer;
}

}  // namespace services::modelService
