#pragma once
// The statements of the two tables of the local database. Every value goes
// in through a named parameter; no statement is ever built from data.

#include <string>

#include "services/localStorageService/interfaces/IPlayerDataQueries.hpp"
#include "services/localStorageService/interfaces/IPurchaseQueries.hpp"

namespace services::localStorageService {

class PlayerDataQueries final : public interfaces::IPlayerDataQueries {
public:
    static constexpr const char* TABLE_NAME = "PlayerData";

    const std::string& createTable() const override { return createTable_; }
    const std::string& selectPlayerData() const override { return select_; }
    const std::string& updatePlayerData() const override { return update_; }
    const std::string& insertPlayerData() const override { return insert_; }

private:
    const std::string createTable_ =
        "CREATE TABLE IF NOT EXISTS PlayerData (userId int NOT NULL, key varchar(255), playerData blob NULL)";
    const std::string select_ = "SELECT * FROM PlayerData WHERE userId = :userId AND key = :key";
    const std::string update_ = "UPDATE PlayerData SET playerData = :playerData WHERE userId = :userId AND key = :key";
    const std::string insert_ = "INSERT INTO PlayerData (userId, key, playerData) VALUES (:userId, :key, :playerData)";
};

class PurchaseQueries final : public interfaces::IPurchaseQueries {
public:
    static constexpr const char* TABLE_NAME = "PURCHASE_DETAILS_TABLE";

    // Not part of the interface: only the service creates the table.
    const std::string& createTable() const { return createTable_; }
    const std::string& selectPending() const override { return selectPending_; }
    const std::string& insert() const override { return insert_; }
    const std::string& updateConsumed() const override { return updateConsumed_; }
    const std::string& updateNotified() const override { return updateNotified_; }
    const std::string& deleteRecord() const override { return deleteRecord_; }

private:
    // AUTOINCREMENT: a new id is larger than every id assigned before, also
    // after the rows holding the largest ones were deleted.
    const std::string createTable_ =
        "CREATE TABLE IF NOT EXISTS PURCHASE_DETAILS_TABLE (id INTEGER PRIMARY KEY AUTOINCREMENT, userId int NULL, "
        "market char(8) NULL, sku text NULL, receipt text NULL, isConsumed tinyint DEFAULT 0, "
        "isNotified tinyint DEFAULT 0)";
    const std::string selectPending_ =
        "SELECT * FROM PURCHASE_DETAILS_TABLE WHERE userId = :userId AND (isConsumed = 0 OR isNotified = 0)";
    const std::string insert_ =
        "INSERT INTO PURCHASE_DETAILS_TABLE (userId, market, sku, receipt, isConsumed, isNotified) "
        "VALUES (:userId, :market, :sku, :receipt, :isConsumed, :isNotified)";
    const std::string updateConsumed_ = "UPDATE PURCHASE_DETAILS_TABLE SET isConsumed = 1 WHERE id = :id";
    const std::string updateNotified_ = "UPDATE PURCHASE_DETAILS_TABLE SET isNotified = 1 WHERE id = :id";
    const std::string deleteRecord_ = "DELETE FROM PURCHASE_DETAILS_TABLE WHERE userId = :userId";
};

} // namespace services::localStorageService
