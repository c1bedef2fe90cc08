// Signing in from the connect window and from the start screen's Refresh button, against a real
// tracker server on loopback: the messages of each failure, the switch to the window asked for, the
// settings file, and the filter boxes refilled after every attempt.
#include "kalmo_run.h"

#include "protocol/server_exchange.h"
#include "tracker/connection_settings.h"

#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kalmo::ui_test {
namespace {

// These are compared verbatim with what the program shows, spaces before the punctuation included.
const std::wstring kFillAll = L"Please fill all the fields .";
const std::wstring kUnknownHost = L"Unknown Host or the Host do not accept connections in this port .";
const std::wstring kWrongPassword = L"The password is wrong . Please try again !";
const std::wstring kSaveFailed =
    L"Error while trying to save the config file. The credentials will not be saved";

// Each wchar_t unit is copied as one char16_t, which keeps the text intact where wchar_t is 16
// bits, as on Windows.
std::u16string Utf16(const std::wstring& text) {
    return std::u16string(text.begin(), text.end());
}
std::wstring Wide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

class SignIn : public KalmoRun {
protected:
    // A fatal assertion here ends the test before its body calls Start, so no program is launched
    // without a server to talk to.
    void SetUp() override {
        KalmoRun::SetUp();
        port_ = Environment(L"KALMO_UI_PORT");
        password_ = Environment(L"KALMO_UI_PASSWORD");
        ASSERT_FALSE(port_.empty()) << "KALMO_UI_PORT is not set";
        ASSERT_FALSE(password_.empty()) << "KALMO_UI_PASSWORD is not set";
    }

    // The server's applications, fetched by the test itself.
    std::vector<AppRecord> ServerApps() const {
        RecordStore store;
        const std::u16string host = u"127.0.0.1";
        const std::u16string password = Utf16(password_);
        // The records are fetched by the test itself, so the expected filter items never come from
        // the program under test.
        const RequestStatus status = RequestRecords(
            store, ServerAddress{host, static_cast<int32_t>(std::stoi(port_)), password}, true, {});
        EXPECT_EQ(status, RequestStatus::RequestOk);
        return store.apps;
    }

    void ShowConnectWindowWith(int startButton) {
        // Clicking the button again while the connect window is already visible still passes, as
        // the third test relies on.
        Click(Control(start_, startButton));
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(connect_) != 0; }));
    }

    void Type(const std::wstring& host, const std::wstring& port, const std::wstring& password) {
        SetText(Control(connect_, kHostEdit), host);
        SetText(Control(connect_, kPortEdit), port);
        SetText(Control(connect_, kPasswordEdit), password);
    }

    // The message box the attempt shows: its text, after checking its title and owner and answering it.
    std::wstring Message() {
        // Only message boxes of this program's process are taken; answering the box matters,
        // because an unanswered one would still be open at the next attempt.
        const std::optional<MessageBoxInfo> box = WaitMessageBox(pid());
        // A placeholder text makes the caller's comparison fail with a readable value instead of
        // dereferencing an empty optional.
        if (!box) return L"(no message box)";
        EXPECT_EQ(box->title, L"Kalmo#@!");
        // The owner is the connect window even when that window is hidden, as on Refresh.
        EXPECT_EQ(box->owner, connect_);
        EXPECT_TRUE(AnswerMessageBox(box->box));
        return box->text;
    }

    // The three filter boxes of the main window as refilled after an attempt: the application names
    // (image 7) then "All" (image 8), the types and the states, each with "All" selected.
    void ExpectFilterBoxes(const std::vector<AppRecord>& apps) {
        std::vector<ComboItem> expectedApps;
        // Application names use image 7 for both normal and selected states, and "All" is appended
        // last with image 8.
        for (const AppRecord& app : apps) expectedApps.push_back({Wide(app.name), 7, 7});
        expectedApps.push_back({L"All", 8, 8});
        const std::vector<ComboItem> expected[] = {
            expectedApps,
            {{L"Bug", 0, 0}, {L"Suggestion", 1, 1}, {L"New Feature", 2, 2}, {L"Info", 3, 3}, {L"All", 8, 8}},
            {{L"Unattended", 4, 4}, {L"Acknowledged ", 5, 5}, {L"Resolved", 6, 6}, {L"All", 8, 8}},
        };
        const int boxes[] = {kAppFilterBox, kTypeFilterBox, kStateFilterBox};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("filter box " + std::to_string(boxes[i]));
            const HWND box = Control(main_, boxes[i]);
            const std::vector<ComboItem> items = ComboItems(box);
            // ASSERT_EQ leaves the whole helper, so after a wrong count the remaining boxes go
            // unchecked; the trace names the failing box.
            ASSERT_EQ(items.size(), expected[i].size());
            for (size_t item = 0; item < items.size(); ++item) {
                EXPECT_EQ(items[item].text, expected[i][item].text);
                EXPECT_EQ(items[item].image, expected[i][item].image);
                EXPECT_EQ(items[item].selectedImage, expected[i][item].selectedImage);
            }
            // The selection must be the last item, "All": with two applications the box holds
            // three items and the selection is index 2.
            EXPECT_EQ(Send(box, CB_GETCURSEL), static_cast<LRESULT>(items.size()) - 1);
        }
    }

    // The lines of config.ini beside the program's copy (UTF-16LE, CR LF).
    std::vector<std::wstring> SettingsLines() const {
        // A missing file leaves raw empty and gives no lines; an odd trailing byte is dropped by
        // the division by two.
        std::ifstream in(std::filesystem::path(Path(L"config.ini")), std::ios::binary);
        const std::string raw((std::istreambuf_iterator<char>(in)), {});
        std::wstring units(raw.size() / 2, L'\0');
        // Copying bytes straight into wchar_t relies on 16-bit, little-endian units; a byte-order
        // mark would stay in the first line, so the exact host comparison also checks there is
        // none.
        std::memcpy(units.data(), raw.data(), units.size() * 2);
        std::vector<std::wstring> lines;
        size_t start = 0;
        // Splitting on CR LF: "a\r\nb\r\n" gives "a" and "b", and a final CR LF adds no empty
        // line.
        for (size_t end; (end = units.find(L"\r\n", start)) != std::wstring::npos; start = end + 2) {
            lines.push_back(units.substr(start, end - start));
        }
        // A last line without CR LF is kept as well.
        if (start < units.size()) lines.push_back(units.substr(start));
        return lines;
    }

    void ExpectSavedSettings(const std::wstring& password) const {
        const std::vector<std::wstring> lines = SettingsLines();
        // Host, port and password line, in that order.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], L"127.0.0.1");
        EXPECT_EQ(lines[1], port_);
        // The password line is the protected form, never the password itself.
        EXPECT_GT(lines[2].size(), 100u);
        // Only digits and uppercase A to F are allowed.
        EXPECT_TRUE(std::all_of(lines[2].begin(), lines[2].end(),
                                [](wchar_t c) { return std::iswdigit(c) || (c >= L'A' && c <= L'F'); }));
        // Decoding must give back exactly the password that was typed.
        EXPECT_EQ(Wide(DecodePasswordLine(Utf16(lines[2]))), password);
    }

    std::wstring port_;
    std::wstring password_;
};

TEST_F(SignIn, EveryFailureIsReportedAndLeavesTheProgramSignedOut) {
    Start();
    // Without a settings file the connect window starts with an empty host, port "80" and no
    // password.
    EXPECT_EQ(Text(Control(connect_, kHostEdit)), L"");
    EXPECT_EQ(Text(Control(connect_, kPortEdit)), L"80");
    EXPECT_EQ(Text(Control(connect_, kPasswordEdit)), L"");
    ShowConnectWindowWith(kStartRetrieveButton);

    const struct {
        const wchar_t* host;
        std::wstring port;
        std::wstring password;
        const std::wstring& message;
        bool enterKey;
    } cases[] = {
        {L"", port_, password_, kFillAll, false},
        {L"127.0.0.1", port_, L"", kFillAll, false},
        {L"127.0.0.1", L"", password_, kFillAll, true},
        {L"127.0.0.1", Environment(L"KALMO_UI_REFUSED_PORT"), password_, kUnknownHost, false},
        // Letters read as port 0.
        {L"127.0.0.1", L"http", password_, kUnknownHost, false},
        {L"no-such-host.invalid", port_, password_, kUnknownHost, false},
        {L"127.0.0.1", port_, L"wrong", kWrongPassword, false},
        {L"127.0.0.1", port_, password_ + L"x", kWrongPassword, true},
    };
    // Every case is run in the same connect window, which a failure leaves open for the next one.
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(std::wstring(c.host) + L":" + c.port + L" " + c.password));
        Type(c.host, c.port, c.password);
        if (c.enterKey) {
            // Enter is posted as a key-up straight to the connect window, so its own handler sees
            // it whatever control has focus.
            PostMessageW(connect_, WM_KEYUP, VK_RETURN, 0);
        } else {
            Click(Control(connect_, kConnectButton));
        }
        EXPECT_EQ(Message(), c.message);
        // The boxes are refilled all the same, from an application list that is still empty.
        ExpectFilterBoxes({});
        // A failed attempt switches to no window.
        EXPECT_TRUE(IsWindowVisible(connect_));
        EXPECT_FALSE(IsWindowVisible(main_));
        // The password edit keeps what was typed after a failure.
        EXPECT_EQ(Text(Control(connect_, kPasswordEdit)), c.password);
    }
    // Settings are written only after a successful sign-in.
    EXPECT_FALSE(std::filesystem::exists(Path(L"config.ini")));
    // Still signed out: the start screen leads to the connect window again.
    PostMessageW(connect_, WM_CLOSE, 0, 0);
    // The same connect_ handle is shown again below, so closing must only hide the window.
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(connect_); }));
    ShowConnectWindowWith(kStartRetrieveButton);
    EXPECT_FALSE(IsWindowVisible(main_));
}

TEST_F(SignIn, SuccessShowsTheMainWindowSavesTheSettingsAndFillsTheFilters) {
    Start();
    ShowConnectWindowWith(kStartRetrieveButton);
    Type(L"127.0.0.1", port_, password_);
    Click(Control(connect_, kConnectButton));
    // On timeout the failure shows the text of any dialog-class window of the program, usually the
    // error that stopped the switch.
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main_) && !IsWindowVisible(connect_); }))
        << (FindTopWindow(pid(), L"#32770") ? Narrow(WaitMessageBox(pid())->text) : "");
    EXPECT_FALSE(IsWindowVisible(start_));
    // A successful sign-in leaves no message box open.
    EXPECT_EQ(FindTopWindow(pid(), L"#32770"), nullptr);
    const std::vector<AppRecord> apps = ServerApps();
    // With no applications the first filter box would only hold "All" and prove little.
    ASSERT_FALSE(apps.empty());
    ExpectFilterBoxes(apps);
    ExpectSavedSettings(password_);

    // Signed in: the start screen now leads straight to the main window.
    PostMessageW(main_, WM_CLOSE, 0, 0);
    // Closing the main window brings the start screen back.
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(start_) && !IsWindowVisible(main_); }));
    Click(Control(start_, kStartRetrieveButton));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main_) != 0; }));
    EXPECT_FALSE(IsWindowVisible(connect_));
}

TEST_F(SignIn, TheLastButtonPressedChoosesTheWindowAndAFailureLaterKeepsTheSignIn) {
    Start();
    // Two presses of one button and then a different one: the last, Applications, decides which
    // window follows the sign-in.
    ShowConnectWindowWith(kStartRetrieveButton);
    ShowConnectWindowWith(kStartRetrieveButton);
    ShowConnectWindowWith(kAppsButton);
    Type(L"127.0.0.1", port_, password_);
    PostMessageW(connect_, WM_KEYUP, VK_RETURN, 0);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(apps_) && !IsWindowVisible(connect_); }));
    EXPECT_FALSE(IsWindowVisible(main_));
    // The start screen stays disabled while the applications window is open and is enabled again
    // once it closes.
    EXPECT_FALSE(IsWindowEnabled(start_));
    const HWND appList = Control(apps_, kAppList);
    // Column 0 holds the id in decimal and column 1 the name; an ASSERT in the lambda returns only
    // from the lambda.
    const auto expectAppRows = [&](const std::vector<AppRecord>& apps) {
        ASSERT_EQ(ListRowCount(appList), static_cast<int>(apps.size()));
        for (size_t row = 0; row < apps.size(); ++row) {
            EXPECT_EQ(ListCell(appList, static_cast<int>(row), 0), std::to_wstring(apps[row].id));
            EXPECT_EQ(ListCell(appList, static_cast<int>(row), 1), Wide(apps[row].name));
        }
    };
    expectAppRows(ServerApps());
    PostMessageW(apps_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(apps_) && IsWindowEnabled(start_); }));

    // Signed in, the applications button reloads the list from the server before showing the window.
    const std::u16string host = u"127.0.0.1";
    const std::u16string password = Utf16(password_);
    const ServerAddress server{host, static_cast<int32_t>(std::stoi(port_)), password};
    ASSERT_TRUE(
        RunStatement(PercentEncode(u"INSERT INTO apps (description) VALUES ('UI test app');"), server));
    Click(Control(start_, kAppsButton));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(apps_) != 0; }));
    const std::vector<AppRecord> withNewApp = ServerApps();
    // The new application is expected last in the server's order.
    EXPECT_EQ(Wide(withNewApp.back().name), L"UI test app");
    expectAppRows(withNewApp);
    // Removing the row keeps the server's application list as the other tests expect it.
    EXPECT_TRUE(RunStatement(PercentEncode(u"DELETE FROM apps WHERE description = 'UI test app';"), server));
    PostMessageW(apps_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(start_) != 0; }));

    // A wrong password on Refresh is reported by the (hidden) connect window and changes nothing.
    SetText(Control(connect_, kPasswordEdit), L"wrong");
    // Refresh reads the fields of the hidden connect window, so the wrong password typed there is
    // what it sends.
    Click(Control(start_, kRefreshButton));
    EXPECT_EQ(Message(), kWrongPassword);
    EXPECT_FALSE(IsWindowVisible(connect_));
    // The failed Refresh leaves the saved settings as they were.
    ExpectSavedSettings(password_);
    // The earlier sign-in still holds: the main window opens without the connect window.
    Click(Control(start_, kStartRetrieveButton));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main_) != 0; }));
    EXPECT_FALSE(IsWindowVisible(connect_));
}

TEST_F(SignIn, RefreshSignsInWithTheStoredSettingsWithoutSwitchingWindows) {
    // Writing the settings before Start lets the program load them at startup, which fills the
    // connect window's edits.
    ASSERT_TRUE(
        SaveConnectionSettingsTo(Utf16(Path(L"config.ini")), u"127.0.0.1", Utf16(port_), Utf16(password_)));
    Start();
    EXPECT_EQ(Text(Control(connect_, kHostEdit)), L"127.0.0.1");
    EXPECT_EQ(Text(Control(connect_, kPortEdit)), port_);
    EXPECT_EQ(Text(Control(connect_, kPasswordEdit)), password_);

    Click(Control(start_, kRefreshButton));
    const std::vector<AppRecord> apps = ServerApps();
    // Refresh switches no window, so the refilled application box, one item per application plus
    // "All", is the sign that it has finished.
    ASSERT_TRUE(WaitFor([&] { return ComboItems(Control(main_, kAppFilterBox)).size() == apps.size() + 1; }));
    ExpectFilterBoxes(apps);
    EXPECT_EQ(FindTopWindow(pid(), L"#32770"), nullptr);
    // The start screen stays in front and neither other window is shown.
    EXPECT_TRUE(IsWindowVisible(start_));
    EXPECT_FALSE(IsWindowVisible(connect_));
    EXPECT_FALSE(IsWindowVisible(main_));

    Click(Control(start_, kStartRetrieveButton));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main_) != 0; }));
    EXPECT_FALSE(IsWindowVisible(connect_));
}

TEST_F(SignIn, ASettingsFileThatCannotBeWrittenIsReportedButTheSignInHolds) {
    // A folder where the file should be; a read-only file is replaced all the same under Wine, whose
    // user here may write anything.
    ASSERT_TRUE(CreateDirectoryW(Path(L"config.ini").c_str(), nullptr));
    Start();
    ShowConnectWindowWith(kAppsButton);
    Type(L"127.0.0.1", port_, password_);
    Click(Control(connect_, kConnectButton));
    // The save failure is reported by a message box, yet the program still goes on to the
    // applications window.
    EXPECT_EQ(Message(), kSaveFailed);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(apps_) && !IsWindowVisible(connect_); }));
    // The program leaves the folder in place instead of replacing it with a file.
    EXPECT_TRUE(std::filesystem::is_directory(Path(L"config.ini")));
    ExpectFilterBoxes(ServerApps());
}

}  // namespace
}  // namespace kalmo::ui_test
