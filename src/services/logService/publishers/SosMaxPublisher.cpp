/*
 * Sends log entries and level colours as tagged text messages over a socket, and holds them back
 * until the connection is up. The constructor starts connecting; until onConnect() runs,
 * addLevel() collects finished colour messages and sendLog() collects entries. onConnect() then
 * sends the greeting, the held colours and the held entries in that order. From then on both
 * methods write straight to the socket.
 */
#include "services/logService/publishers/SosMaxPublisher.hpp"

#include <chrono>
#include <ctime>

#include "runtime/net/TextSocket.hpp"
#include "services/logService/utils/ColorUtility.hpp"

namespace services::logService::publishers {

namespace {

constexpr std::int32_t kVersionColor = 0xCEF0A0;
constexpr std::int32_t kInfoColor = 0xFFFF95;
constexpr std::int32_t kDebugColor = 0xA6D4FF;

void replaceAll(std::string& text, std::string_view search, std::string_view replacement) {
    // The search resumes behind the inserted text, so a replacement that contained the search text
    // could not loop forever.
    for (std::size_t at = 0; (at = text.find(search, at)) != std::string::npos; at += replacement.size())
        text.replace(at, search.size(), replacement);
}

void removeAll(std::string& text, char c) { std::erase(text, c); }

// When the publisher class was first used.
const std::string& firstUse() {
    static const std::string text = [] {
        const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        std::tm local{};
        localtime_r(&now, &local);
        char buffer[32];
        std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
        return std::string(buffer);
    }();
    return text;
}

} // namespace

SosMaxPublisher::SosMaxPublisher() : SosMaxPublisher(Settings{}) {}

SosMaxPublisher::SosMaxPublisher(Settings settings)
    : settings_(std::move(settings)), socket_(std::make_unique<rt::TextSocket>()) {
    // Fixes the time now; otherwise it would be taken only when the greeting is built on
    // connecting.
    firstUse();
    // Registered before connect(), so that even a connection reported at once reaches onConnect().
    socket_->addEventListener(rt::TextSocket::CONNECT, this, &SosMaxPublisher::onConnect);
    socket_->connect(settings_.host, settings_.port);
}

SosMaxPublisher::~SosMaxPublisher() = default;

std::string SosMaxPublisher::logMessage(const std::string& key, const std::vector<std::string>& texts) {
    std::string text;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) text += ',';
        text += texts[i];
    }
    // The text must not end the CDATA section or the message early.
    replaceAll(text, "<![CDATA[", "&lt![CDATA[");
    replaceAll(text, "]]>", "]]&gt");
    // Line breaks go but the formatter's indent stays, so " a\n b" is sent as " a b".
    removeAll(text, '\n');
    removeAll(text, '\0');
    return "<showMessage key=\"" + key + "\"><![CDATA[" + text + "]]></showMessage>";
}

// The colour is written in decimal: 0xCEF0A0 becomes 13562016.
std::string SosMaxPublisher::levelColorMessage(const std::string& level, std::int32_t color) {
    return "<setKey><name>" + level + "</name><color>" + std::to_string(color) + "</color></setKey>\n";
}

std::string SosMaxPublisher::clearMessage() { return "<clear/>\n"; }

std::string SosMaxPublisher::greeting() {
    return "******** Hello DorvelCat application framework ********\nI am Log Service - " + firstUse();
}

void SosMaxPublisher::write(const interfaces::LogEntry& entry) {
    if (!checkLevelClassFilter(entry.level, entry.package, entry.className)) return;
    // The entry is formatted before it may be held, so a time in its header is that of the write,
    // not of the later connection.
    sendLog(entry.level, {formatted(entry)});
}

void SosMaxPublisher::addLevel(const std::string& level, std::int32_t color) {
    BasePublisher::addLevel(level, color);
    // Levels with these prefixes get a colour derived from the debug or info base colour, whatever
    // the caller passed. Any other level keeps the passed colour unless it is the default one.
    if (level.starts_with("DEBUG_")) {
        color = utils::ColorUtility::getNextBrightnessColor(kDebugColor, -1);
    } else if (level.starts_with("INFO_")) {
        color = utils::ColorUtility::getNextBrightnessColor(kInfoColor, -1);
    } else if (color == DEFAULT_LEVEL_COLOR) {
        color = utils::ColorUtility::getNextBrightnessColor(DEFAULT_LEVEL_COLOR, -1);
    }
    const std::string message = levelColorMessage(level, color);
    if (connected_) {
        socket_->send(message);
    } else {
        heldColors_.push_back(message);
    }
}

// Unlike addLevel(), this holds nothing back: before the connection is up the call has no effect.
void SosMaxPublisher::setColorForLevel(const std::string& level, std::int32_t color) {
    if (connected_) socket_->send(levelColorMessage(level, color));
}

void SosMaxPublisher::sendLog(const std::string& level, std::vector<std::string> texts) {
    if (connected_) {
        socket_->send(logMessage(level, texts));
        return;
    }
    // Dropping the oldest entry first keeps the queue within its limit and leaves the most recent
    // entries for onConnect().
    if (pending_.size() >= MAX_HELD_MESSAGES) pending_.pop_front();
    pending_.push_back(Packet{level, std::nullopt, std::move(texts)});
}

void SosMaxPublisher::onConnect(rt::Event&) {
    // A repeated connect event must not send the greeting and the colours again.
    if (connected_) return;
    connected_ = true;
    socket_->removeEventListener(rt::TextSocket::CONNECT, this, &SosMaxPublisher::onConnect);
    if (settings_.clearOnConnect) socket_->send(clearMessage());
    socket_->send(logMessage("null", {greeting()}));
    // Colours go before the entries, so a level's colour has been sent by the time an entry with
    // that key follows.
    for (const auto& message : heldColors_) socket_->send(message);
    for (const auto& packet : pending_) socket_->send(logMessage(packet.level, packet.values));
    heldColors_.clear();
    pending_.clear();
    // The base constructor enables the built-in levels without calling addLevel(), so no colour
    // message was held for them; these three are sent here.
    socket_->send(levelColorMessage("VERSION", kVersionColor));
    socket_->send(levelColorMessage("INFO", kInfoColor));
    socket_->send(levelColorMessage("DEBUG", kDebugColor));
}

} // namespace services::logService::publishers
