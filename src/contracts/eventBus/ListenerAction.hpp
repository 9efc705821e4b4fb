#pragma once
// One of the three listener actions that a bus hands out (activate,
// deactivate, remove). Only the values of a bus's own action properties are
// accepted by it; a default-made action, or one of another bus, is refused.

namespace services::eventDispatcherService::interfaces {

class ListenerAction {
public:
    enum class Kind { None, Activate, Deactivate, Remove };

    ListenerAction() = default;
    ListenerAction(const void* owner, Kind kind) : owner_(owner), kind_(kind) {}

    const void* owner() const { return owner_; }
    Kind kind() const { return kind_; }
    bool operator==(const ListenerAction&) const = default;

private:
    const void* owner_ = nullptr;
    Kind kind_ = Kind::None;
};

} // namespace services::eventDispatcherService::interfaces
