/*
 * Declares the mail record, the operations on mail and the names of the mail events. The
 * operations all return void, so a caller gets neither a result nor a failure code from the call
 * itself. To send mail, a caller fills a record through its setters and passes it to sendMail;
 * opening and closing work on a numeric id instead.
 */
#pragma once
// The mail service's contract. No build carries the service; a module of
// this name plugs in by the module rules.

#include <any>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "contracts/InterfaceName.hpp"
#include "serviceBase/IServiceBase.hpp"

namespace services::quibPostService::interfaces {

// A mail record.
class IPostItem {
public:
    DORVEL_INTERFACE(IPostItem);
    virtual ~IPostItem() = default;

    virtual std::uint32_t type() const = 0;
    virtual void setType(std::uint32_t value) = 0;
    virtual std::string msg() const = 0;
    virtual void setMsg(const std::string& value) = 0;
    virtual std::string gifts() const = 0;
    virtual void setGifts(const std::string& value) = 0;
    // A double, while the type is an unsigned integer; an exact == test is reliable only for
    // values that a double can represent.
    virtual double wrapID() const = 0;
    virtual void setWrapID(double value) = 0;
    virtual std::string toUser() const = 0;
    virtual void setToUser(const std::string& value) = 0;
    virtual std::chrono::system_clock::time_point date() const = 0;
    virtual void setDate(std::chrono::system_clock::time_point value) = 0;
    virtual std::string statID() const = 0;
    virtual void setStatID(const std::string& value) = 0;
    // Holds a value of any type or none. any_cast on the value throws when the type differs, while
    // any_cast on a pointer to it gives null, which suits a caller who does not know the type.
    virtual std::any fromUser() const = 0;
    virtual void setFromUser(const std::any& value) = 0;
    virtual std::string giftDbids() const = 0;
    virtual void setGiftDbids(const std::string& value) = 0;
    virtual std::any sticker() const = 0;
    virtual void setSticker(const std::any& value) = 0;
};

// Virtual inheritance keeps a single IServiceBase part in a class that also reaches that base by
// another virtual path.
class IQuibPostService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(IQuibPostService);

    // Unsigned: a -1 passed as "no mail" would arrive as 4294967295.
    virtual void openMail(std::uint32_t id) = 0;
    virtual void getPollingInterval() = 0;
    virtual void closeMail(std::uint32_t id) = 0;
    virtual void getMailList() = 0;
    virtual void getHistoryList() = 0;
    virtual void sendMail(const std::shared_ptr<IPostItem>& item) = 0;
};

// The mail service's plain events.
class IQuibPostServiceEvent {
public:
    DORVEL_INTERFACE(IQuibPostServiceEvent);
    virtual ~IQuibPostServiceEvent() = default;

    virtual std::string CHECK_MAIL_INIT_EVENT() const = 0;
    virtual std::string NO_NEW_MAIL_EVENT() const = 0;
    virtual std::string NEW_MAIL_ARRIVED_EVENT() const = 0;
};

} // namespace services::quibPostService::interfaces
