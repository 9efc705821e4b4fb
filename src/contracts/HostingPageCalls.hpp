#pragma once
// Every call that the framework and the foundation and presentation services
// make to the script of the hosting web page, through the runtime's page
// bridge. All but the console call first ask whether the bridge is available
// and skip the call when it is not (always so on devices); no result is used.

#include <optional>
#include <string>

namespace core {

class HostingPageCalls {
public:
    // Method texts that "sendToJavaScript" carries for a critical core error
    // (task group, "::", method); they must match the page's script.
    static constexpr const char* RETURN_FROM_GAME_METHOD = "ArcadeTasks::returnFromGame";
    static constexpr const char* CRASH_REPORT_METHOD = "NAPITasks::reportCrash";
    // Page functions of a layout switch.
    static constexpr const char* LAYOUT_GEOMETRY_FUNCTION = "setLayoutGeometry";
    static constexpr const char* BACKGROUND_FUNCTION = "setPageBackground";

    // The two "sendToJavaScript" calls of a critical core error: the return
    // from the game, then the crash report.
    static void reportCriticalError();
    // "sendToJavaScript" with "core" and a request record for the method:
    // {method, isSyncCall: true, args: null, token: milliseconds since 1970}.
    static void sendCoreRequest(const std::string& method);
    // "console.log" with one formatted log text. Made without asking for
    // availability, as the browser console publisher does.
    static void consoleLog(const std::string& text);
    // "javascriptPageTracker" with "/Facebook/" + page path.
    static void trackPage(const std::string& pagePath);
    // "javascriptEventTracker" with the four values.
    static void trackEvent(const std::string& category, const std::optional<std::string>& action,
                           const std::optional<std::string>& label,
                           double value);
    // A layout switch after the first: the geometry function with none, then
    // left, top, width and height; the background function with the name.
    static void layoutGeometry(double left, double top, double width, double height);
    static void pageBackground(const std::string& backgroundName);

    // Whether the bridge to the page's script is available.
    static bool available();
};

} // namespace core
