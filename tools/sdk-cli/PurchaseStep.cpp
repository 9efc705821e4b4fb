// The purchase step of sdk-cli: purchase SKU.
//
// Placeholder until the purchase path lands: the step asks the sync
// manager for the purchase and reports whichever callback answers.

#include "tools/sdk-cli/SdkCli.hpp"

namespace sdkcli {

void addPurchaseSteps(StepTable& table) {
    table.add(Step{"purchase", {"SKU"}, false, [](Context& cx, const std::vector<std::string>& args, Done done) {
                       auto finished = std::make_shared<bool>(false);
                       auto end = [&cx, done, finished](const sdk::Json& value, bool ok) {
                           if (*finished) return;
                           *finished = true;
                           cx.printCallback(value);
                           done(ok);
                       };
                       cx.sdk().getSyncManager()->makePurchase(
                           args[0], [end](const sdk::Json& item) { end(item, true); },
                           [end](const sdk::Json& notice) { end(notice, false); });
                   }});
}

}  // namespace sdkcli
