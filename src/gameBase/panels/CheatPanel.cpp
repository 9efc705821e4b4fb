/*
 * Builds the cheat panel's controls, turns their clicks into reward data changes or pause and
 * resume requests, and shows what the reward data reports back. initialize has to come first: it
 * stores the services, starts listening and lays out the rows, whose variable ids fill the tables
 * that released and rewardChanged look up later. A click on a row only calls setValue on the
 * reward data; the input field is then refreshed by the update event that comes back through
 * rewardChanged. cleanup ends the listening to the reward data and empties the tables.
 */
#include "gameBase/panels/CheatPanel.hpp"

#include <cstdlib>

#include "gameBase/ServiceAggregation.hpp"
#include "gameBase/communication/SerializeUtil.hpp"
#include "gameBase/components/PlateButton.hpp"
#include "gameBase/config/GameFrameworkConfig.hpp"
#include "gameBase/events/RewardDataEvent.hpp"
#include "gameBase/rewardData/RewardData.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/render/Graphics.hpp"
#include "runtime/text/TextFormat.hpp"
#include "utilities/nimboComponentLibrary/interfaces/GameScreenContracts.hpp"

namespace gameBase {

// The position is kept for the frame, not applied to the panel itself. With the default right edge
// of 800 and a width of 400 the frame starts at x 400.
CheatPanel::CheatPanel(double rightEdge, double topEdge) : x_(rightEdge - WIDTH), y_(topEdge) {
    setName("cheatPanel");
    // Both callbacks are made once and stored, because the same objects are needed again when the
    // listeners are removed.
    releaseListener_ = rt::Callback(this, &CheatPanel::released);
    rewardListener_ = rt::Callback(this, &CheatPanel::rewardChanged);
}

CheatPanel::~CheatPanel() { cleanup(); }

// Uses the style service's text styler when there is one and makeGameText otherwise. The styler
// takes a whole size, so a fraction is dropped on that path only.
std::shared_ptr<rt::TextField> CheatPanel::text(double size, std::uint32_t colour) {
    const auto& style = aggregation_ ? aggregation_->styleService() : nullptr;
    const auto styler = style ? style->textStyler() : nullptr;
    auto field = styler ? styler->newTextField(static_cast<std::uint32_t>(size), colour, "left")
                        : makeGameText(size, colour);
    addChild(field);
    return field;
}

// Tries the library's button family first and falls back to PlateButton when the library, the
// family or the cast to a sprite is absent. The two kinds report a press under different event
// types, but both lead to released, which tells buttons apart by the object that was pressed.
std::shared_ptr<rt::Sprite> CheatPanel::button(const std::string& caption, double x, double y, double w, double h) {
    using utilities::nimboComponentLibrary::interfaces::IAbstractButton;
    std::shared_ptr<rt::Sprite> made;
    if (const auto& library = aggregation_ ? aggregation_->nimboComponentLibrary() : nullptr) {
        auto asked = library->getInstanceByInterface<IAbstractButton>();
        auto family = asked.ok() ? std::dynamic_pointer_cast<IAbstractButton>(asked.value()) : nullptr;
        if (auto sprite = std::dynamic_pointer_cast<rt::Sprite>(family)) {
            family->installStandardSkins(family->YELLOW_SKIN());
            auto caption_ = std::make_shared<rt::TextField>();
            caption_->setText(caption);
            if (auto label = family->label()) label->addTextField(caption_);
            family->setSize(w, h);
            family->invalidate();
            family->addEventListener("NimboButtonEvent_mouseUp", releaseListener_);
            made = sprite;
        }
    }
    if (!made) {
        // The library of this build has no such button family.
        made = std::make_shared<PlateButton>(caption, w, h, PlateButton::Look::Yellow, h * 0.55);
        made->addEventListener(rt::MouseEvent::CLICK, releaseListener_);
    }
    made->setX(x);
    made->setY(y);
    addChild(made);
    return made;
}

// Draws across the 400 wide panel with a margin of 10 on each side and records the height for
// dividers().
void CheatPanel::divider(double y) {
    auto& g = graphics();
    g.lineStyle(2, 0x999999);
    g.moveTo(10, y);
    g.lineTo(390, y);
    g.lineStyle();
    dividers_.push_back(y);
}

void CheatPanel::initialize(rt::DisplayObjectContainer* parent, ServiceAggregation* aggregation,
                            GameFrameworkConfig* config) {
    parent_ = parent;
    aggregation_ = aggregation;
    config_ = config;
    // The services have to be stored before drawLayout runs: button and text ask the aggregation
    // for their makers, and the custom rows read their first values from the reward data.
    rewardData_ = aggregation_ ? aggregation_->rewardData() : nullptr;
    if (rewardData_) {
        rewardData_->addEventListener(RewardDataEvent::GENERIC_UPDATE, rewardListener_);
        rewardData_->addEventListener(RewardDataEvent::REWARD_VALUE_REACHED, rewardListener_);
    }
    // shared_from_this needs a panel that a shared_ptr already owns, so this cannot be done in the
    // constructor. The false passed to the frame makes it start minimised, with this panel hidden.
    auto self = std::static_pointer_cast<rt::DisplayObject>(shared_from_this());
    frame_ = std::make_shared<DragMinimizableContainer>(x_, y_, WIDTH, HEIGHT, CORNER_RADIUS, self, false);
    if (parent_) parent_->addChild(frame_);
    drawLayout();
    // The frame's constructor only stores the content in order to switch its visibility; this call
    // is what puts the panel on the display inside the frame.
    frame_->addChild(self);
}

void CheatPanel::drawLayout() {
    auto title = text(22, 0xFF0000);
    title->setName("cheatTitle");
    title->setText("Cheat panel");
    title->setX(10);
    fpsText_ = text(22, 0x009933);
    fpsText_->setName("fpsText");
    fpsText_->setText("fps:");
    fpsText_->setX(150);
    divider(35);
    pause_ = button("Pause", 10, 40, 80, 30);
    pause_->setName("pauseButton");
    play_ = button("Play", 120, 40, 80, 30);
    play_->setName("playButton");
    divider(75);

    double y = 80;
    if (config_) {
        // Rows are 25 apart. With two award rules they stand at 80 and 105, y ends at 130, the
        // divider is drawn at 135 and the custom variables begin at 140. Null entries take up no
        // row.
        for (const auto& rule : config_->rewardList()) {
            if (!rule) continue;
            addRow(rule->variableId, y, 240, "", rule->maxRewardVariableValue);
            y += 25;
        }
    }
    divider(y + 5);
    y += 10;
    if (config_) {
        for (const auto& variable : config_->cheatVariableList()) {
            if (!variable) continue;
            // Without reward data the field shows -1, the same value that getValue gives for an
            // unknown id.
            const double value = rewardData_ ? rewardData_->getValue(variable->variableId) : -1;
            addRow(variable->variableId, y, 210, SerializeUtil::numberText(value), std::nullopt);
            y += 25;
        }
    }
    divider(y + 5);

    infoText_ = std::make_shared<rt::TextField>();
    infoText_->setName("infoText");
    infoText_->setBorder(true);
    infoText_->setSelectable(false);
    infoText_->setX(10);
    infoText_->setY(275);
    infoText_->setWidth(300);
    infoText_->setHeight(20);
    addChild(infoText_);
}

// Adds one row and enters it in the lookup tables. A threshold row shows its limit at x 220, which
// is why its button is placed further right than that of a custom row. If an id occurs twice, the
// later field and button replace the earlier ones in fields_ and buttons_, while rowOfButton_
// keeps both buttons.
void CheatPanel::addRow(const std::string& variableId, double y, double buttonX, const std::string& shownValue,
                        std::optional<double> threshold) {
    auto label = std::make_shared<rt::TextField>();
    rt::TextFormat right;
    right.align = rt::TextAlign::Right;
    label->setDefaultTextFormat(right);
    label->setSelectable(false);
    label->setText(variableId + ":");
    label->setWidth(130);
    label->setHeight(label->textHeight() + 4);
    label->setX(10);
    label->setY(y);
    addChild(label);

    auto field = std::make_shared<rt::TextField>();
    field->setName("input_" + variableId);
    field->setType(rt::TextFieldType::Input);
    field->setBackground(true);
    field->setBorder(true);
    field->setText(shownValue);
    field->setX(150);
    field->setY(y);
    field->setWidth(INPUT_WIDTH);
    field->setHeight(field->textHeight() + 4);
    addChild(field);
    fields_[variableId] = field;

    if (threshold) {
        auto limit = std::make_shared<rt::TextField>();
        limit->setSelectable(false);
        limit->setText("(" + SerializeUtil::numberText(*threshold) + ")");
        limit->setX(220);
        limit->setY(y);
        limit->setWidth(limit->textWidth() + 6);
        limit->setHeight(limit->textHeight() + 4);
        addChild(limit);
        thresholds_[variableId] = *threshold;
    }
    auto set = button("Set variable", buttonX, y, 100, 20);
    set->setName("set_" + variableId);
    buttons_[variableId] = set;
    // The key is the plain address of the button, used only for comparing with an event's current
    // target and never followed.
    rowOfButton_[set.get()] = variableId;
}

std::shared_ptr<rt::TextField> CheatPanel::inputField(const std::string& variableId) const {
    const auto it = fields_.find(variableId);
    return it == fields_.end() ? nullptr : it->second;
}

std::shared_ptr<rt::Sprite> CheatPanel::rowButton(const std::string& variableId) const {
    const auto it = buttons_.find(variableId);
    return it == buttons_.end() ? nullptr : it->second;
}

// Handles every button of the panel. Row buttons are looked up first; a button found in no row is
// compared with pause and play.
void CheatPanel::released(rt::Event& event) {
    auto* target = dynamic_cast<rt::DisplayObject*>(event.currentTarget());
    if (const auto row = rowOfButton_.find(target); row != rowOfButton_.end()) {
        // A copy, so the id stays valid if a listener empties the tables while setValue is
        // notifying.
        const std::string id = row->second;
        if (!rewardData_) return;
        // A row with a threshold ignores the typed text and sets the variable straight to its
        // limit, which is enough to meet the reward data's own threshold test.
        if (const auto limit = thresholds_.find(id); limit != thresholds_.end()) {
            rewardData_->setValue(id, limit->second);
            return;
        }
        const std::string typed = fields_[id] ? fields_[id]->text() : "";
        if (typed.empty()) {
            rewardData_->setValue(id, 0);
            return;
        }
        char* end = nullptr;
        const double value = std::strtod(typed.c_str(), &end);
        // The whole text must be a number: "12.5" is set, while "12abc" leaves the variable
        // unchanged. Empty text was already taken as 0 above.
        if (end && *end == '\0') rewardData_->setValue(id, value);
        return;
    }
    if (target == pause_.get()) send(CheatPanelEvent::PAUSE);
    else if (target == play_.get()) send(CheatPanelEvent::RESUME);
}

// One event object serves every request, so the id and value are put back to their neutral "" and
// -1 each time. Listeners should read it during delivery.
void CheatPanel::send(const char* kind) {
    event_.setEditableType(kind);
    event_.setVariableId("");
    event_.setVariableValue(-1);
    dispatchEvent(event_);
}

// Reads the current value from the reward data, since the event supplies only the id. The info
// line is written for every change, but a field only for an id that has a row.
void CheatPanel::rewardChanged(rt::Event& event) {
    auto* change = dynamic_cast<RewardDataEvent*>(&event);
    if (!change || !rewardData_) return;
    const std::string id = change->getVariableId();
    const double value = rewardData_->getValue(id);
    if (infoText_) infoText_->setText("update: " + id + ", " + SerializeUtil::numberText(value));
    const auto field = inputField(id);
    // -1 is also getValue's answer for an unknown id, so it is not copied into the field.
    if (!field || value == -1) return;
    field->setText(SerializeUtil::numberText(value));
    // The same "at least the limit" comparison as in RewardData: with a limit of 100, the value
    // 100 already turns the field red. Nothing here sets the earlier colour again when the value
    // drops.
    if (const auto limit = thresholds_.find(id); limit != thresholds_.end() && value >= limit->second) {
        field->setTextColor(0xCC0000);
        rt::TextFormat format = field->defaultTextFormat();
        format.color = 0xCC0000;
        field->setDefaultTextFormat(format);
    }
}

// Does nothing until initialize has made the text field.
void CheatPanel::updateFPS(double rate) {
    if (fpsText_) fpsText_->setText("fps:" + SerializeUtil::numberText(rate));
}

// The panel holds the frame and the frame holds the panel as its content, both by shared_ptr, so
// the destructor cannot run until this method has been called to break that link. The destructor
// calls it again, by which time the reward data and frame pointers are null and the tables empty.
void CheatPanel::cleanup() {
    if (rewardData_) {
        rewardData_->removeEventListener(RewardDataEvent::GENERIC_UPDATE, rewardListener_);
        rewardData_->removeEventListener(RewardDataEvent::REWARD_VALUE_REACHED, rewardListener_);
    }
    rewardData_.reset();
    if (frame_) frame_->cleanup();
    // The frame stays on the display; the panel lets go of it.
    frame_.reset();
    for (const auto& [id, b] : buttons_) b->removeEventListener(rt::MouseEvent::CLICK, releaseListener_);
    if (pause_) pause_->removeEventListener(rt::MouseEvent::CLICK, releaseListener_);
    if (play_) play_->removeEventListener(rt::MouseEvent::CLICK, releaseListener_);
    fields_.clear();
    buttons_.clear();
    thresholds_.clear();
    rowOfButton_.clear();
    aggregation_ = nullptr;
    config_ = nullptr;
}

} // namespace gameBase
