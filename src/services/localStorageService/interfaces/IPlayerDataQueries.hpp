#pragma once
// Statement texts of the table PlayerData (userId, key, playerData; no
// unique key: callers keep one row per user and key).

#include <string>

#include "contracts/InterfaceName.hpp"

namespace services::localStorageService::interfaces {

class IPlayerDataQueries {
public:
    DORVEL_INTERFACE(IPlayerDataQueries);
    virtual ~IPlayerDataQueries() = default;

    virtual const std::string& createTable() const = 0;
    // Every column of the rows with :userId and :key.
    virtual const std::string& selectPlayerData() const = 0;
    // Sets playerData to :playerData in the rows with :userId and :key.
    virtual const std::string& updatePlayerData() const = 0;
    // Adds the row (:userId, :key, :playerData).
    virtual const std::string& insertPlayerData() const = 0;
};

} // namespace services::localStorageService::interfaces
