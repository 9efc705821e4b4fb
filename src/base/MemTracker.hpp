#pragma once
// A debugging aid for finding objects that outlive their use: objects are
// tracked under an id without being kept alive, and a check lists those of
// an id that still exist. Nothing in the system calls it; Report makes one
// at the first module registration.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/loop/LifeToken.hpp"
#include "runtime/events/Object.hpp"

namespace rt {
class Stage;
}

namespace base {

// The labels of the tracked objects that still exist, per id.
class MemTrackerReport {
public:
    using Entries = std::map<std::string, std::vector<std::string>>;

    MemTrackerReport() = default;
    explicit MemTrackerReport(Entries entries) : entries_(std::move(entries)) {}
    const Entries& entries() const { return entries_; }

private:
    Entries entries_;
};

class MemTracker {
public:
    // Lines listed by check() before it stops.
    static constexpr std::size_t kListedObjects = 501;

    explicit MemTracker(rt::Stage* stage = nullptr) : stage_(stage) {}

    rt::Stage* stage() const { return stage_; }

    // Records the object under the id with the label, without keeping it alive.
    void track(const std::string& id, const std::shared_ptr<rt::Object>& object, const std::string& label);

    // Waits three loop rounds, then 40 ms, then one more round (the
    // collection passes of a garbage-collected runtime; here objects end
    // when their last owner lets go, so the waits only keep the timing), and
    // hands the callback a report over all ids. The report writes nothing.
    void gcAndCheck(std::function<void(const MemTrackerReport&)> callback);

    // Writes "DICTIONARY ID:: " + id, then "\t\tObj:: " + label for each
    // object of the id that still exists, at most 501 of them, followed by
    // "More than 500 objects in Dictionary id:: " + id when there are more.
    MemTrackerReport check(const std::string& id);

private:
    struct Tracked {
        std::weak_ptr<rt::Object> object;
        std::string label;
    };
    std::vector<std::string> liveLabels(const std::string& id);
    MemTrackerReport reportAll();
    void gcRound(int roundsLeft, std::function<void(const MemTrackerReport&)> callback);

    rt::Stage* stage_;
    std::map<std::string, std::vector<Tracked>> tracked_;
    rt::LifeToken life_;
};

} // namespace base
