#pragma once
// Shared set-up of the style service tests: a fake core with the real event
// bus, a started style service, a recorder of the service's events, and
// pixel reading of rendered display objects.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Report.hpp"
#include "base/fakes/FakeCore.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/events/Callback.hpp"
#include "runtime/render/CairoHandles.hpp"
#include "services/eventDispatcherService/EventDispatcherService.hpp"
#include "services/styleService/ServiceUtilityAccessor.hpp"
#include "services/styleService/StyleService.hpp"
#include "services/styleService/events/StyleServiceEvent.hpp"

namespace styletest {

using services::styleService::events::StyleServiceEvent;
using services::styleService::interfaces::ColorSchemePtr;

// One event as a listener saw it.
struct Heard {
    std::string type;  // the event identifier
    ColorSchemePtr scheme;
    const rt::Object* target;
};

class StyleServiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        base::Report::resetForTesting();
        core.services["EventDispatcherService"] = bus;
        service = std::make_shared<services::styleService::StyleService>();
        service->setBaseProperties(&core, "StyleService", 129, [this](const std::string& name) { ready.push_back(name); });
        core.services["StyleService"] = service;
        service->coreInit();
    }
    void TearDown() override {
        // The accessor's own slot holds the service; let it go so the next
        // test can make its one instance again.
        services::styleService::ServiceUtilityAccessor::STYLE_SERVICE.reset();
        core.services.clear();
        service.reset();
        base::Report::resetForTesting();
    }

    // Listens on the service for both change events (before init, to hear
    // the styler's defaults).
    void listenOnService() {
        for (const char* type : {StyleServiceEvent::COLOR_BACKGROUND_CHANGE, StyleServiceEvent::COLOR_FOREGROUND_CHANGE,
                                 StyleServiceEvent::COLOR_CHANGE})
            service->addEventListener(type, listener);
    }
    void start() { service->init(); }

    fakes::FakeCore core;
    std::shared_ptr<services::eventDispatcherService::EventDispatcherService> bus =
        std::make_shared<services::eventDispatcherService::EventDispatcherService>();
    std::shared_ptr<services::styleService::StyleService> service;
    std::vector<std::string> ready;
    std::vector<Heard> heard;
    rt::Callback listener = rt::Callback::fromFunction([this](rt::Event& e) {
        auto* event = dynamic_cast<StyleServiceEvent*>(&e);
        ASSERT_NE(event, nullptr) << e.type();
        heard.push_back({event->eventIdentifier(), event->colorScheme(), event->vessaTarget()});
    });
};

// Unpremultiplied 0xAARRGGBB of a pixel of an ARGB32 surface.
inline std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    const std::uint32_t a = p >> 24;
    if (a == 0) return 0;
    auto un = [a](std::uint32_t c) { return (c * 255 + a / 2) / a; };
    return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
}

// Channels within a tolerance, for blends that round.
inline ::testing::AssertionResult near(std::uint32_t got, std::uint32_t want, int tol = 2) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int g = (got >> shift) & 0xFF, w = (want >> shift) & 0xFF;
        if (std::abs(g - w) > tol)
            return ::testing::AssertionFailure() << std::hex << "got 0x" << got << ", want 0x" << want;
    }
    return ::testing::AssertionSuccess();
}

// Draws the object as it sits in its parent onto a transparent surface.
inline rt::SurfacePtr renderAlone(const rt::DisplayObject& o, int w, int h) {
    rt::SurfacePtr surface = rt::makeImageSurface(w, h);
    rt::Renderer().render(o, surface.get());
    return surface;
}

} // namespace styletest
