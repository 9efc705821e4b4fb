#pragma once
// The parameter record of showPopupMessage: optional callbacks, each with an
// optional receiver ("scope") and argument list, and the button labels of a
// pieced skin. Every key may be left out; an absent record is an empty one.
//
// A callback runs by one rule (runPopupCallback): when both its scope and
// its argument list are present it is called with them, otherwise it is
// called without arguments. A plain `void()` function object, as most
// callers pass, simply ignores both:
//
//   PopupParameters p;
//   p.okCallback = [this] { confirm(); };
//   p.cancelCallback = [](const std::any& scope, const PopupArguments& args) { ... };
//   p.cancelScope = someObject;
//   p.cancelArgs = PopupArguments{42, std::string("retry")};
//
// Which skin reads which key: the default skin reads only the ok and cancel
// callbacks (OK and Yes run okCallback, Cancel and No cancelCallback) and
// has fixed labels; a pieced skin (IDialogueWindow::loadSkin) also reads
// the yes and no callbacks and the four labels.

#include <any>
#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace services::systemDialogueService::interfaces {

using PopupArguments = std::vector<std::any>;

class PopupCallback {
public:
    using Function = std::function<void(const std::any& scope, const PopupArguments& args)>;

    PopupCallback() = default;
    PopupCallback(std::nullptr_t) {}

    // A function object called without arguments.
    template <class F>
        requires(!std::same_as<std::decay_t<F>, PopupCallback> && std::invocable<std::decay_t<F>&>)
    PopupCallback(F&& f) {
        if (isEmpty(f)) return;
        function_ = [g = std::decay_t<F>(std::forward<F>(f))](const std::any&, const PopupArguments&) mutable { g(); };
    }
    // A function object that takes the scope and the argument list.
    template <class F>
        requires(!std::same_as<std::decay_t<F>, PopupCallback> && !std::invocable<std::decay_t<F>&> &&
                 std::invocable<std::decay_t<F>&, const std::any&, const PopupArguments&>)
    PopupCallback(F&& f) {
        if (isEmpty(f)) return;
        function_ = Function(std::forward<F>(f));
    }

    explicit operator bool() const { return static_cast<bool>(function_); }

    // Without arguments.
    void operator()() const {
        if (function_) function_(std::any(), PopupArguments());
    }
    // On the scope, with the arguments.
    void operator()(const std::any& scope, const PopupArguments& args) const {
        if (function_) function_(scope, args);
    }

private:
    // An empty std::function or a null function pointer makes no callback.
    template <class F>
    static bool isEmpty(const F& f) {
        if constexpr (std::is_pointer_v<std::decay_t<F>> || requires { typename std::decay_t<F>::result_type; })
            return !static_cast<bool>(f);
        else
            return false;
    }

    Function function_;
};

struct PopupParameters {
    PopupCallback okCallback;
    std::any okScope;
    std::optional<PopupArguments> okArgs;

    PopupCallback cancelCallback;
    std::any cancelScope;
    std::optional<PopupArguments> cancelArgs;

    // Pieced skin only.
    PopupCallback yesCallback;
    std::any yesScope;
    std::optional<PopupArguments> yesArgs;
    PopupCallback noCallback;
    std::any noScope;
    std::optional<PopupArguments> noArgs;

    // Pieced skin only; an empty label means the default ("Ok", "Yes", "No",
    // "Cancel").
    std::string okText;
    std::string yesText;
    std::string noText;
    std::string cancelText;
};

// The rule above; an absent callback is skipped, whatever its scope and
// arguments.
inline void runPopupCallback(const PopupCallback& callback, const std::any& scope,
                             const std::optional<PopupArguments>& args) {
    if (!callback) return;
    if (scope.has_value() && args) {
        callback(scope, *args);
    } else {
        callback();
    }
}

} // namespace services::systemDialogueService::interfaces
