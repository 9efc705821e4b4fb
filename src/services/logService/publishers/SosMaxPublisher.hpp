#pragma once
// The socket log console: a log viewer listening on a local port that takes
// XML-like text messages, each followed by one zero byte. The publisher
// connects once, when it is made; errors are ignored and nothing retries.
// Until the connection stands, log messages and the level colours made by
// addLevel are held and go out after the greeting; colours set by
// setColorForLevel meanwhile are lost.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/events/Event.hpp"
#include "services/logService/publishers/BasePublisher.hpp"

namespace rt {
class TextSocket;
}

namespace services::logService::publishers {

class SosMaxPublisher : public BasePublisher {
public:
    static constexpr const char* DEFAULT_HOST = "127.0.0.1";
    static constexpr int DEFAULT_PORT = 4445;
    // Log messages held while no console answers; the oldest go first.
    static constexpr std::size_t MAX_HELD_MESSAGES = 10000;

    struct Settings {
        std::string host = DEFAULT_HOST;
        int port = DEFAULT_PORT;
        bool clearOnConnect = false;
    };

    SosMaxPublisher();
    explicit SosMaxPublisher(Settings settings);
    ~SosMaxPublisher() override;

    void write(const interfaces::LogEntry& entry) override;
    // A level beginning with "DEBUG_" or "INFO_" gets a shade of the debug or
    // info colour, the default colour a shade of itself; other colours are
    // used as given.
    void addLevel(const std::string& level, std::int32_t color = DEFAULT_LEVEL_COLOR) override;
    // Sent when connected; otherwise dropped.
    void setColorForLevel(const std::string& level, std::int32_t color);

    bool connected() const { return connected_; }

    // The console's messages.
    static std::string logMessage(const std::string& key, const std::vector<std::string>& texts);
    static std::string levelColorMessage(const std::string& level, std::int32_t color);
    static std::string clearMessage();
    // The two greeting lines (they run together once sent).
    static std::string greeting();

private:
    struct Packet {
        std::string level;
        std::optional<std::string> category;  // always none
        std::vector<std::string> values;
    };

    void onConnect(rt::Event& event);
    void sendLog(const std::string& level, std::vector<std::string> texts);

    Settings settings_;
    std::unique_ptr<rt::TextSocket> socket_;
    bool connected_ = false;
    std::deque<Packet> pending_;
    std::vector<std::string> heldColors_;
};

} // namespace services::logService::publishers
