/*
 * Opens the local SQLite database, runs callers' statements on it and reads or writes files in the
 * storage folder. init starts the opening; its answer goes to onOpened, which queues the checks
 * and the table creation, or to onOpenError, and both end by reporting ready. Checks, table
 * creation and callers' statements share one connection and rely on its strict order. The file
 * operations do not use the database: they turn the caller's path into a file through resolve, and
 * all but readLocalFile first ask whether this is a device.
 */
#include "services/localStorageService/LocalStorageService.hpp"

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>
#include <vector>

#include "base/Report.hpp"
#include "runtime/fs/PrivateFiles.hpp"
#include "services/localStorageService/SQLResultProxy.hpp"
#include "services/localStorageService/ServiceUtilityAccessor.hpp"

namespace services::localStorageService {

LocalStorageService::LocalStorageService()
    : ServiceBase(typeid(LocalStorageService)), storageFolder_(applicationStorageFolder()) {}

LocalStorageService::~LocalStorageService() = default;

// An empty service slot counts as not being on a device, so the file operations that ask give up
// quietly until the slot is filled.
bool LocalStorageService::onDevice() const {
    const auto& device = ServiceUtilityAccessor::DEVICE_DATA_SERVICE;
    return device && device->isDevice();
}

std::optional<std::filesystem::path> LocalStorageService::resolve(const std::string& path) const {
    return resolveStoragePath(storageFolder_, path);
}

// --- database --------------------------------------------------------------------

void LocalStorageService::init() {
    // SQLite creates the file, not the folder it lives in. Receipts and
    // progress are the player's own: the folder is 0700, the files 0600.
    if (const auto e = rt::fs::makePrivateFolder(storageFolder_); !e.empty()) {
        traceOut("LocalStorageService::init :: " + e);
        // A link or a file in the folder's place: nothing is opened there.
        std::error_code ec;
        // symlink_status does not follow a link, so a link to a real folder is still seen as a
        // link. A status that cannot be read is neither not_found nor directory and is refused as
        // well.
        const auto kind = std::filesystem::symlink_status(storageFolder_, ec).type();
        if (kind == std::filesystem::file_type::symlink ||
            (kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::directory)) {
            // On this path the ready callback runs before init returns, and the connection is
            // never asked to open.
            onOpenError(e);
            return;
        }
    }
    // Also reached after a folder error when the folder exists or is missing; the engine's own
    // answer then decides between onOpened and onOpenError.
    rt::sql::OpenOptions options;
    options.create = true;
    options.privateFile = true;
    options.pageSize = PAGE_SIZE;
    options.autoVacuum = false;
    connection_.open(databaseFile(), options, [this](const rt::sql::Outcome& outcome) { onOpened(outcome); });
}

void LocalStorageService::onOpened(const rt::sql::Outcome& outcome) {
    if (!outcome.ok()) {
        onOpenError(outcome.error().message);
        return;
    }
    opened_ = true;
    // The order matters. The write check must finish its rollback before the lasting CREATE TABLE
    // statements, and the table list is read before them, so it shows the file as it was found: a
    // new file lists no tables and gives no report.
    checkWritable();
    checkTables();
    // No callbacks are passed, so a failure here is silent; checkWritable is what tells the player
    // about a file that cannot be written.
    executeSQLStatement(playerDataQueries_.createTable(), std::nullopt);
    executeSQLStatement(purchaseQueries_.createTable(), std::nullopt);
    // Ready is reported while the statements above may still be queued. A caller's first query
    // lines up behind them and so finds the tables already handled.
    _readyCallback();
}

void LocalStorageService::checkWritable() {
    // A file that cannot be written opens for reading only, without a word;
    // a write that is rolled back tells. The three run back to back, before
    // any later statement, and leave the file as it was.
    connection_.execute("BEGIN");
    // A plain BEGIN takes no write lock in SQLite and can succeed on a read-only file, so this
    // CREATE is the real test.
    connection_.execute("CREATE TABLE dorvel_write_check (x)", {}, [this](const rt::sql::Outcome& outcome) {
        if (outcome.ok()) return;
        traceOut("LocalStorageService::checkWritable :: " + outcome.error().message + " (" +
                 databaseFile().string() + ")");
        base::Report::ERROR(*this, base::Report::SEV_3_ERROR(), cannotWriteMessage(outcome.error().message));
    });
    // Queued here and not in the callback above: statements that onOpened queues next would
    // otherwise run inside the transaction and be undone with it.
    connection_.execute("ROLLBACK");
}

std::string LocalStorageService::cannotWriteMessage(const std::string& details) const {
    return "The local database " + databaseFile().string() + " cannot be written (" + details +
           "); progress made in this run is not saved. Please check that the device has free space and that the "
           "game may write its files.";
}

void LocalStorageService::checkTables() {
    connection_.execute("SELECT name, sql FROM sqlite_master WHERE type = 'table'", {},
                        [this](const rt::sql::Outcome& outcome) { onTableList(outcome); });
}

// Sorts the listed tables into known, neighbouring and foreign ones. Each known table gets a
// column query of its own, answered later; the foreign ones are gathered into one report at the
// end.
void LocalStorageService::onTableList(const rt::sql::Outcome& outcome) {
    if (!outcome.ok() || !outcome.value().rows) return;
    // The columns each table of this service has, in order.
    const std::map<std::string, std::vector<std::string>> expected = {
        {PlayerDataQueries::TABLE_NAME, {"userId", "key", "playerData"}},
        {PurchaseQueries::TABLE_NAME, {"id", "userId", "market", "sku", "receipt", "isConsumed", "isNotified"}},
    };
    // Tables the model service keeps in the same file (the player's user and
    // pet rows); that service reads and checks them itself.
    const std::set<std::string> neighbours = {"UserInfo", "PetInfo"};
    std::vector<std::string> foreign, different;
    for (const auto& row : *outcome.value().rows) {
        const auto name = row.find("name");
        // std::get would throw on a value that is not text, so such a row is passed over.
        if (name == row.end() || !std::holds_alternative<std::string>(name->second)) continue;
        const std::string table = std::get<std::string>(name->second);
        // SQLite's own tables, such as sqlite_sequence, which it makes for the AUTOINCREMENT id of
        // the purchase table.
        if (table.starts_with("sqlite_")) continue;
        if (neighbours.count(table)) continue;
        const auto known = expected.find(table);
        if (known == expected.end()) {
            foreign.push_back(table);
            continue;
        }
        // The table's own columns, read back through the database.
        connection_.execute("SELECT name FROM pragma_table_info(:table)", {{":table", table}},
                            [this, table, columns = known->second](const rt::sql::Outcome& info) {
                                // Stays empty when the query fails, so a failed look-up is
                                // reported like a table with wrong columns.
                                std::vector<std::string> found;
                                if (info.ok() && info.value().rows)
                                    for (const auto& column : *info.value().rows)
                                        if (const auto n = column.find("name");
                                            n != column.end() && std::holds_alternative<std::string>(n->second))
                                            found.push_back(std::get<std::string>(n->second));
                                // Names, count and order must all match: userId, key without
                                // playerData is reported, and so is the full set in another order.
                                if (found == columns) return;
                                traceOut("LocalStorageService::checkTables :: table " + table + " of " +
                                         databaseFile().string() + " has other columns than this game keeps");
                                base::Report::ERROR(
                                    *this, base::Report::SEV_3_ERROR(),
                                    "The local database " + databaseFile().string() + " holds a table " + table +
                                        " that this game did not make, so saved progress cannot be read from it. "
                                        "Nothing in the file was changed.");
                            });
    }
    if (foreign.empty()) return;
    std::string names;
    for (const auto& t : foreign) names += (names.empty() ? "" : ", ") + t;
    traceOut("LocalStorageService::checkTables :: " + databaseFile().string() + " also holds the tables " + names);
    base::Report::ERROR(*this, base::Report::SEV_4_ERROR(),
                        "The local database " + databaseFile().string() +
                            " holds tables this game does not know (" + names + "); they are kept as they are.");
}

void LocalStorageService::onOpenError(const std::string& details) {
    // Set to false, not left empty, so that opened() can tell a failed opening from one still
    // waiting for its answer.
    opened_ = false;
    traceOut("LocalStorageService::onOpenError :: local database could not be opened");
    traceOut("LocalStorageService::onOpenError :: " + details);
    base::Report::ERROR(*this, base::Report::SEV_3_ERROR(),
                        "The local database " + databaseFile().string() + " could not be opened (" + details +
                            "); saved progress and purchases are not available in this run.");
    _readyCallback();
}

void LocalStorageService::executeSQLStatement(const std::string& statement,
                                              const std::optional<Parameters>& parameters,
                                              ResultCallback resultCallback, ErrorCallback errorCallback,
                                              ItemClass itemClass) {
    // Every entry is bound as the named parameter ":" + key; the statement
    // text is never touched.
    rt::sql::Params bound;
    // No parameters and an empty map come to the same: nothing is bound.
    if (parameters)
        for (const auto& [key, value] : *parameters) bound[":" + key] = value;

    // The callbacks are moved into the lambda because the answer arrives after this call has
    // returned.
    connection_.execute(statement, std::move(bound),
                        [result = std::move(resultCallback), error = std::move(errorCallback),
                         itemClass = std::move(itemClass)](const rt::sql::Outcome& outcome) {
                            if (outcome.ok()) {
                                // The proxy, and with it the caller's row objects, is built only
                                // when a result callback is there; without one the item class is
                                // never called.
                                if (result) result(std::make_shared<SQLResultProxy>(outcome.value(), itemClass));
                            } else if (error) {
                                error(outcome.error());
                            }
                        });
}

// --- files -------------------------------------------------------------------------

bool LocalStorageService::checkLocalFile(const std::string& path) {
    if (!onDevice()) return false;
    const auto file = resolve(path);
    std::error_code ec;
    // The error_code form returns false instead of throwing. A folder at this path gives false
    // too.
    return file && std::filesystem::is_regular_file(*file, ec);
}

std::optional<LocalStorageService::Date> LocalStorageService::geFileModificationDateIfFileExists(
    const std::string& path) {
    if (!onDevice()) return std::nullopt;
    const auto file = resolve(path);
    std::error_code ec;
    if (!file || !std::filesystem::is_regular_file(*file, ec)) return std::nullopt;
    const auto written = std::filesystem::last_write_time(*file, ec);
    // The file can vanish between the check above and this read of its time.
    if (ec) return std::nullopt;
    // The file clock has its own epoch, so the time is converted to the system clock and then cast
    // to that clock's tick length.
    return std::chrono::time_point_cast<Date::duration>(std::chrono::file_clock::to_sys(written));
}

rt::Result<LocalStorageService::Bytes, rt::FileError> LocalStorageService::readLocalFile(const std::string& path) {
    // Each failure is both reported and returned, and names the path as the caller gave it, not
    // the resolved one.
    const auto fail = [this, &path](const std::string& why) -> rt::Result<Bytes, rt::FileError> {
        const rt::FileError error{path, why};
        base::Report::ERROR(*this, base::Report::SEV_4_ERROR(), "readLocalFile: " + error.describe());
        return error;
    };
    const auto file = resolve(path);
    if (!file) return fail("the path leaves the storage folder");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) return fail("no such file");
    std::ifstream in(*file, std::ios::binary);
    if (!in) return fail("the file cannot be read");
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // gives an empty vector, not an error.
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail("the file cannot be read");
    return bytes;
}

// Returns nothing to the caller: a refused path or a failed write shows only in the error report.
void LocalStorageService::saveLocalFile(const std::string& path, const Bytes& data) {
    if (!onDevice()) return;
    const auto fail = [this, &path](const std::string& why) {
        base::Report::ERROR(*this, base::Report::SEV_4_ERROR(), "saveLocalFile: " + path + ": " + why);
    };
    const auto file = resolve(path);
    if (!file) return fail("the path leaves the storage folder");
    // A file in a subfolder, such as "a/b.bin", needs that folder made first; the storage folder
    // itself is made in init.
    if (file->parent_path() != storageFolder_) {
        if (const auto e = rt::fs::makePrivateFolder(file->parent_path()); !e.empty()) return fail(e);
    }
    // A view with an explicit size, so zero bytes in the data do not cut it short and nothing is
    // copied.
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    if (const auto e = rt::fs::writePrivateFile(*file, bytes); !e.empty()) fail("the file cannot be written");
}

} // namespace services::localStorageService
