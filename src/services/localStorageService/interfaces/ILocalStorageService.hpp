#pragma once
// The app's local SQL database ("DorvelCat.db" in the application storage
// folder) and a few file operations in that folder.
//
// Statements run asynchronously on one connection, strictly in the order
// they were handed over; every answer comes later on the loop, never inside
// the call. Parameters are always bound: the key "userId" of the parameter
// map is bound as ":userId".

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Result.hpp"
#include "runtime/sql/SqlTypes.hpp"
#include "serviceBase/IServiceBase.hpp"
#include "services/localStorageService/interfaces/IPlayerDataQueries.hpp"
#include "services/localStorageService/interfaces/IPurchaseQueries.hpp"
#include "services/localStorageService/interfaces/ISQLResultProxy.hpp"

namespace services::localStorageService::interfaces {

class ILocalStorageService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(ILocalStorageService);

    using Bytes = std::vector<std::uint8_t>;
    using Date = std::chrono::system_clock::time_point;
    // Parameter name (without the colon) -> value.
    using Parameters = std::map<std::string, rt::sql::Value>;
    using ResultCallback = std::function<void(std::shared_ptr<const ISQLResultProxy>)>;
    using ErrorCallback = std::function<void(const rt::sql::Error&)>;
    // Builds one row as an object of the caller's own class.
    using ItemClass = std::function<std::shared_ptr<rt::Object>(const rt::sql::Row&)>;

    // Whether the file exists in the storage folder; always false when not
    // on a device, and for a path that the storage folder refuses.
    virtual bool checkLocalFile(const std::string& path) = 0;
    // The file's last change; none when it does not exist or not on a device.
    virtual std::optional<Date> geFileModificationDateIfFileExists(const std::string& path) = 0;
    // The file's bytes, or an error (missing file, refused path, read failure).
    virtual rt::Result<Bytes, rt::FileError> readLocalFile(const std::string& path) = 0;
    // Writes the file on a device; does nothing elsewhere.
    virtual void saveLocalFile(const std::string& path, const Bytes& data) = 0;
    // The storage folder's native path.
    virtual std::string applicationStorageDirectory() const = 0;

    // Runs the statement with the parameters bound. The result callback gets
    // the answer, the error callback the engine's error; a failure without
    // an error callback is dropped.
    virtual void executeSQLStatement(const std::string& statement, const std::optional<Parameters>& parameters,
                                     ResultCallback resultCallback = {}, ErrorCallback errorCallback = {},
                                     ItemClass itemClass = {}) = 0;

    // What the player is told when the database cannot be written
    // (`details`: the engine's reason): the words of the start-up check.
    virtual std::string cannotWriteMessage(const std::string& details) const = 0;

    virtual const IPlayerDataQueries& playerDataQueries() const = 0;
    virtual const IPurchaseQueries& purchaseQueries() const = 0;
};

} // namespace services::localStorageService::interfaces

namespace services::localStorageService {
using interfaces::ILocalStorageService;
using interfaces::IPlayerDataQueries;
using interfaces::IPurchaseQueries;
using interfaces::ISQLResultProxy;
} // namespace services::localStorageService
