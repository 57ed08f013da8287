#include <gtest/gtest.h>

#include "core/OVConfig.h"

TEST(Config, ReadersGetTheirDefaultWhenAKeyIsAbsent) {
    OVConfig config;
    EXPECT_EQ(config.getConfigInt(u"musicVolumeP", 90), 90);
    EXPECT_EQ(config.getConfigValue(u"cfgWindowShowCmd", u"X"), u"X");
    EXPECT_TRUE(config.getConfigBool(u"rememberPassword", true));
    EXPECT_EQ(config.getConfigUnsigned(u"cfgWindowFlags", 7u), 7u);
}

TEST(Config, ValuesAreConvertedOnReading) {
    OVConfig config;
    struct {
        const char16_t* value;
        int32_t asInt;
        bool asBool;
        uint32_t asUnsigned;
    } cases[] = {
        {u"7", 7, true, 7u},
        {u"0", 0, false, 0u},
        {u"abc", 0, false, 0u},
        {u"-12", -12, true, 4294967284u},
        {u"4294967284", -12, true, 4294967284u},
    };
    for (const auto& c : cases) {
        config.setConfigValue(u"k", c.value);
        EXPECT_EQ(config.getConfigInt(u"k", 99), c.asInt);
        EXPECT_EQ(config.getConfigBool(u"k", true), c.asBool);
        EXPECT_EQ(config.getConfigUnsigned(u"k", 99), c.asUnsigned);
    }
}
