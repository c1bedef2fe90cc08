/*
 * Gives each test a scratch folder of its own and starts the program from there. SetUp builds the
 * folder name from KALMO_UI_SCRATCH and "Suite.Test", clears what an earlier run left, creates it
 * and copies the KALMO_UI_KALMO executable into it as Kalmo.exe. Start must follow SetUp: it
 * launches a copy from that folder and, once the start screen is visible, looks up the other three
 * top windows.
 */
#include "kalmo_run.h"

#include <algorithm>
#include <filesystem>

namespace kalmo::ui_test {

void KalmoRun::SetUp() {
    const std::wstring scratch = Environment(L"KALMO_UI_SCRATCH");
    const std::wstring kalmo = Environment(L"KALMO_UI_KALMO");
    ASSERT_FALSE(scratch.empty()) << "KALMO_UI_SCRATCH is not set";
    ASSERT_FALSE(kalmo.empty()) << "KALMO_UI_KALMO is not set";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    folder_ = WindowsPath(Narrow(scratch)) + L"\\" + std::wstring(name.begin(), name.end());
    // Parameterized test names contain '/', which would otherwise nest the folder one level
    // deeper.
    std::replace(folder_.begin(), folder_.end(), L'/', L'-');
    std::error_code error;
    // The error_code overload keeps a missing folder from throwing.
    std::filesystem::remove_all(folder_, error);
    ASSERT_TRUE(std::filesystem::create_directories(folder_, error)) << Narrow(folder_);
    ASSERT_TRUE(CopyFileW(WindowsPath(Narrow(kalmo)).c_str(), Path(L"Kalmo.exe").c_str(), FALSE));
}

void KalmoRun::Start(const std::wstring& exeName) {
    program_ = std::make_unique<Program>(Path(exeName));
    ASSERT_TRUE(program_->started()) << "cannot start " << Narrow(Path(exeName));
    start_ = WaitVisibleTopWindow(pid(), L"StartScreenWin");
    ASSERT_NE(start_, nullptr) << "no start screen: is DISPLAY set to a running X server?";
    // These windows are looked up only after the start screen shows, and must already exist then
    // even while hidden.
    connect_ = Window(L"ConnectToServWin");
    main_ = Window(L"MainWindowWin");
    apps_ = Window(L"AddAppsWin");
    ASSERT_NE(connect_, nullptr);
    ASSERT_NE(main_, nullptr);
    ASSERT_NE(apps_, nullptr);
}

}  // namespace kalmo::ui_test
