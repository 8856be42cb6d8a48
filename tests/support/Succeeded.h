#pragma once

#include "Result.h"

#include <gtest/gtest.h>

// A result as an assertion that says why it failed: ASSERT_TRUE(succeeded(settings.SaveSetting(...))).
template <typename Status, typename Value>
testing::AssertionResult succeeded(const platform::Result<Status, Value> &result)
{
    if (result)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << result.message().toStdString();
}
