// A fresh FileUtils over a temporary bundle and a temporary writable directory, with the
// engine log captured.
#pragma once

#include "rook/foundation/Log.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/support/TempDir.h"

#include "ios/Bundle.h"
#include "ios/FileManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rooktest {

inline std::vector<std::string>& capturedLog()
{
    static std::vector<std::string> lines;
    return lines;
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ios::Bundle::setMainBundlePath(bundle.path());
        ios::setDocumentsDirectory(writable.path() + "Documents");
        rook::setLogSink([](const char* text) { capturedLog().push_back(text); });
        capturedLog().clear();
        fu = rook::FileUtils::getInstance();
        ASSERT_NE(fu, nullptr);
        fu->setPopupNotify(true);
    }
    void TearDown() override
    {
        rook::FileUtils::destroyInstance();
        rook::setLogSink(nullptr);
        ios::Bundle::setMainBundlePath("");
        ios::setDocumentsDirectory("");
    }
    // True when some captured log line contains the text.
    static bool logged(const std::string& text)
    {
        for (const auto& line : capturedLog())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    TempDir bundle;
    TempDir writable;
    rook::FileUtils* fu = nullptr;
};

} // namespace rooktest
