/*
 * Groups weak references to objects by id and reports the labels of those still alive. Both report
 * paths read through liveLabels, which drops dead records as it goes, so reading also trims the
 * lists. The delayed report runs as a chain of event loop tasks, each of which first checks that
 * the tracker still exists.
 */
#include "base/MemTracker.hpp"

#include <algorithm>

#include "base/DebugOutput.hpp"
#include "runtime/loop/EventLoop.hpp"

namespace base {

void MemTracker::track(const std::string& id, const std::shared_ptr<rt::Object>& object, const std::string& label) {
    if (!object) return;
    auto& list = tracked_[id];
    // One record per object: tracking it again replaces its label.
    for (auto& t : list) {
        // An expired record locks to null and so cannot match the object, which is known to be
        // non-null here.
        if (t.object.lock() == object) {
            t.label = label;
            return;
        }
    }
    list.push_back({object, label});
}

std::vector<std::string> MemTracker::liveLabels(const std::string& id) {
    std::vector<std::string> labels;
    // Looking up with find keeps a query for an unknown id from creating an entry.
    auto it = tracked_.find(id);
    if (it == tracked_.end()) return labels;
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Tracked& t) { return t.object.expired(); }),
               list.end());
    for (const auto& t : list) labels.push_back(t.label);
    return labels;
}

MemTrackerReport MemTracker::reportAll() {
    MemTrackerReport::Entries entries;
    // liveLabels shrinks the lists but leaves the map's keys alone, so this loop stays valid. An
    // id whose objects are all gone still appears, with an empty list.
    for (const auto& [id, list] : tracked_) entries[id] = liveLabels(id);
    return MemTrackerReport(std::move(entries));
}

MemTrackerReport MemTracker::check(const std::string& id) {
    auto labels = liveLabels(id);
    debugOutput("DICTIONARY ID:: " + id);
    for (std::size_t i = 0; i < labels.size() && i < kListedObjects; ++i) debugOutput("\t\tObj:: " + labels[i]);
    if (labels.size() > kListedObjects) debugOutput("More than 500 objects in Dictionary id:: " + id);
    MemTrackerReport::Entries entries;
    entries[id] = std::move(labels);
    return MemTrackerReport(std::move(entries));
}

void MemTracker::gcAndCheck(std::function<void(const MemTrackerReport&)> callback) {
    gcRound(3, std::move(callback));
}

// Started with 3, the rounds 3, 2 and 1 are posted, round 0 waits 40 ms, and -1 posts the
// callback.
void MemTracker::gcRound(int roundsLeft, std::function<void(const MemTrackerReport&)> callback) {
    auto& loop = rt::EventLoop::current();
    const rt::LifeToken::Watch alive = life_.watch();
    if (roundsLeft < 0) {
        loop.post([this, alive, callback = std::move(callback)] {
            if (alive && callback) callback(reportAll());
        });
        return;
    }
    auto next = [this, alive, roundsLeft, callback = std::move(callback)]() mutable {
        if (alive) gcRound(roundsLeft - 1, std::move(callback));
    };
    if (roundsLeft > 0) {
        loop.post(std::move(next));
    } else {
        loop.callLater(40, std::move(next));
    }
}

} // namespace base
