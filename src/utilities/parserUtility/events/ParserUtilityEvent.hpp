#pragma once
// The parser utility's event class. It adds no identifiers of its own and
// nothing raises it; it exists so that listeners can name it.

#include "serviceBase/ServiceEvent.hpp"

namespace utilities::parserUtility::events {

class ParserUtilityEvent : public serviceBase::ServiceEvent {
public:
    using serviceBase::ServiceEvent::ServiceEvent;
};

} // namespace utilities::parserUtility::events
