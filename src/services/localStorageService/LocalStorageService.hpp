#pragma once
// The local storage service (see interfaces/ILocalStorageService.hpp).
//
// At init it opens "DorvelCat.db" in the storage folder (created when
// missing; page size 1024, no automatic compaction), issues the two
// CREATE TABLE IF NOT EXISTS statements and reports ready without waiting
// for them: every later statement runs after them, since the connection
// runs statements strictly in order.
//
// A database that cannot be opened is traced and reported as an error that
// names the file; the service then reports ready all the same, so that
// start-up goes on without local data (statements fail through their
// error callbacks) instead of hanging on the loading screen.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "runtime/sql/Connection.hpp"
#include "serviceBase/ServiceBase.hpp"
#include "services/localStorageService/Queries.hpp"
#include "services/localStorageService/StoragePaths.hpp"
#include "services/localStorageService/interfaces/ILocalStorageService.hpp"

namespace services::localStorageService {

class LocalStorageService final : public serviceBase::ServiceBase, public interfaces::ILocalStorageService {
public:
    static constexpr int PAGE_SIZE = 1024;

    // The storage folder is read from the runtime's setting when the
    // service is made.
    LocalStorageService();
    ~LocalStorageService() override;

    void init() override;

    bool checkLocalFile(const std::string& path) override;
    std::optional<Date> geFileModificationDateIfFileExists(const std::string& path) override;
    rt::Result<Bytes, rt::FileError> readLocalFile(const std::string& path) override;
    void saveLocalFile(const std::string& path, const Bytes& data) override;
    std::string applicationStorageDirectory() const override { return storageFolder_.string(); }

    void executeSQLStatement(const std::string& statement, const std::optional<Parameters>& parameters,
                             ResultCallback resultCallback = {}, ErrorCallback errorCallback = {},
                             ItemClass itemClass = {}) override;

    std::string cannotWriteMessage(const std::string& details) const override;

    const IPlayerDataQueries& playerDataQueries() const override { return playerDataQueries_; }
    const IPurchaseQueries& purchaseQueries() const override { return purchaseQueries_; }

    std::filesystem::path databaseFile() const { return storageFolder_ / kDatabaseFileName; }
    // Whether the last open succeeded; none while it has not answered.
    std::optional<bool> opened() const { return opened_; }

private:
    bool onDevice() const;
    void onOpened(const rt::sql::Outcome& outcome);
    void onOpenError(const std::string& details);
    // Checks of a database that opened: whether it can be written, and
    // whether its tables are the ones this service keeps. Each finding is
    // reported; nothing in the file is changed or removed.
    void checkWritable();
    void checkTables();
    void onTableList(const rt::sql::Outcome& outcome);
    // A caller's path inside the storage folder, or none for one it refuses.
    std::optional<std::filesystem::path> resolve(const std::string& path) const;

    std::filesystem::path storageFolder_;
    PlayerDataQueries playerDataQueries_;
    PurchaseQueries purchaseQueries_;
    std::optional<bool> opened_;
    // Last, so destroyed first: answers still on their way are dropped
    // before the members their callbacks use are gone.
    rt::sql::Connection connection_;
};

} // namespace services::localStorageService
