// The fixture of the UI tests: a folder of the test's own holding a copy of Kalmo.exe (so that each
// test has its own config.ini), the program started from there and handles to its windows.
#pragma once

#include "ui_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kalmo::ui_test {

// Control ids of the windows, as the program creates them.
enum ControlId : int {
    kFilterPanel = 307,
    kAppFilterBox = 311,
    kTypeFilterBox = 312,
    kStateFilterBox = 313,
    kEmailFilterEdit = 314,
    kIssueList = 324,
    kHostEdit = 326,
    kPortEdit = 327,
    kPasswordEdit = 328,
    kConnectButton = 329,
    kDonateButton = 330,
    kAppsButton = 336,
    kStartRetrieveButton = 337,
    kExitButton = 338,
    kRefreshButton = 340,
    kAppList = 341,
};

class KalmoRun : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { program_.reset(); }

    // A file of the test's folder.
    std::wstring Path(const std::wstring& name) const { return folder_ + L"\\" + name; }
    // Starts the copy of Kalmo.exe (under another name when given) and waits for the start screen.
    void Start(const std::wstring& exeName = L"Kalmo.exe");

    HWND Window(const wchar_t* className) const { return program_->Window(className); }
    HWND ControlOf(const wchar_t* className, int id) const { return Control(Window(className), id); }
    DWORD pid() const { return program_->pid(); }
    Program& program() { return *program_; }

    HWND start_ = nullptr;
    HWND connect_ = nullptr;
    HWND main_ = nullptr;
    HWND apps_ = nullptr;

private:
    std::wstring folder_;
    std::unique_ptr<Program> program_;
};

}  // namespace kalmo::ui_test
