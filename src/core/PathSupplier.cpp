/*
 * Looks up the root folder setting until it is present, then serves the kept copy.
 */
#include "core/PathSupplier.hpp"

namespace core {

std::string PathSupplier::ROOT_FOLDER() {
    if (!rootFolder_) rootFolder_ = core_.getFlashVar("dtaSandbox");
    return rootFolder_ && !rootFolder_->empty() ? *rootFolder_ : "./../";
}

} // namespace core
