/*
 * Checks how KeyFilter turns key messages into viewer actions, and how an Alt-then-T sequence
 * switches on a process-wide temperature display. Each OnKey call takes a message kind and a key
 * code and returns a KeyAction, and the Alt latch it keeps between calls is what the second test
 * steps through.
 */
#include "base/KeyFilter.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(KeyFilter, KeysAskForTheirActionsOnKeyDownOnly) {
    KeyFilter filter;
    struct Case {
        int key;
        KeyAction action;
    } cases[] = {{kVkEscape, KeyAction::Escape},
                 {kVkSpace, KeyAction::PlayPause},
                 {kVkLeft, KeyAction::StepBackward},
                 {kVkNumpad4, KeyAction::StepBackward},
                 {kVkRight, KeyAction::StepForward},
                 {kVkNumpad6, KeyAction::StepForward},
                 {'A', KeyAction::None}};
    for (const Case& c : cases) {
        EXPECT_EQ(filter.OnKey(KeyMessage::KeyDown, c.key), c.action) << c.key;
        // Only a plain key-down maps to an action. The same key as a key-up or as a system
        // key-down gives None, as the letter 'A' does for every kind.
        EXPECT_EQ(filter.OnKey(KeyMessage::KeyUp, c.key), KeyAction::None) << c.key;
        EXPECT_EQ(filter.OnKey(KeyMessage::SysKeyDown, c.key), KeyAction::None) << c.key;
    }
}

// The temperature flag is process-wide and never reset, so one test walks the whole story.
TEST(KeyFilter, AltTSwitchesTheTemperatureDisplayOnForGood) {
    KeyFilter filter;
    ASSERT_FALSE(TemperatureDisplayOn());

    // Releasing Alt before T does nothing.
    filter.OnKey(KeyMessage::SysKeyDown, kVkMenu);
    filter.OnKey(KeyMessage::KeyUp, kVkMenu);
    filter.OnKey(KeyMessage::KeyDown, kVkT);
    EXPECT_FALSE(TemperatureDisplayOn());

    filter.OnKey(KeyMessage::SysKeyDown, kVkMenu);
    EXPECT_TRUE(filter.altLatch());
    // T must arrive as a system key-down while the latch from the Alt press is still set, and the
    // hit clears the latch.
    filter.OnKey(KeyMessage::SysKeyDown, kVkT);
    EXPECT_TRUE(TemperatureDisplayOn());
    EXPECT_FALSE(filter.altLatch());

    filter.OnKey(KeyMessage::KeyDown, kVkEscape);
    EXPECT_TRUE(TemperatureDisplayOn());
}

}  // namespace
}  // namespace kx
