#pragma once
// A page host that records the busy overlay's steps, for the pages' tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/mainwindow/window/pagehost.h"

namespace vx::mainwindow::pagetest {

// Writes "show <text>" and "hide" into calls; the pages' busy overlay always disables
// the page area and shows no animation.
inline void RecordBusySteps(TPageHost& host, std::vector<std::string>& calls) {
    host.ShowLoading = [&calls](const std::string& msg, bool disableAll, bool animation, bool show) {
        calls.push_back("show " + msg);
        EXPECT_TRUE(disableAll);
        EXPECT_FALSE(animation);
        EXPECT_TRUE(show);
    };
    host.HideLoading = [&calls] { calls.push_back("hide"); };
}

}  // namespace vx::mainwindow::pagetest
