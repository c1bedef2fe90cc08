/*
 * Loads ten icons into one shared image list, and wraps the messages that put text-and-image items
 * into extended combo boxes and report list views. Every insertion first copies its view into a
 * zero-ended WideText that lives until SendMessageW returns, because the item structures only
 * point at the text. BuildImageList must run before AttachImageListToCombo or PrepareReportList
 * for those controls to get images.
 */
#include "ui/control_helpers.h"

#include "ui/win_text.h"

namespace kalmo::ui {
namespace {

// The icon resources behind the image indexes 0 to 9, in index order.
constexpr const char16_t* kImageIcons[] = {u"203", u"204", u"205", u"206", u"207",
                                           u"208", u"209", u"214", u"215", u"216"};

// The returned item points into text, so text must outlive every message that uses the item; the
// callers keep it in a local that lasts past the send.
LVITEMW ListItem(int32_t index, int32_t subIndex, const WideText& text, int32_t image) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    item.iSubItem = subIndex;
    item.pszText = const_cast<wchar_t*>(Win(text));
    // The length counts the ending zero: "Bug" gives 4.
    item.cchTextMax = static_cast<int>(text.size()) + 1;
    item.iImage = image;
    return item;
}

}  // namespace

void BuildImageList() {
    // The list starts empty and grows in steps of ten, so the ten icons below fit without a
    // regrow.
    ImageList1 = ImageList_Create(16, 16, ILC_COLOR32, 0, 10);
    const HINSTANCE module = GetModuleHandleW(nullptr);
    for (const char16_t* identifier : kImageIcons) {
        const int id = TextToInt(WideView(identifier));
        // An icon that does not load adds no image; the later ones move down by one index.
        const auto icon =
            static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
        // Index -1 appends, so the icons land in kImageIcons order.
        ImageList_ReplaceIcon(ImageList1, -1, icon);
        DestroyIcon(icon);
    }
}

int32_t AddComboItem(HWND control, WideView text, int32_t image, int32_t selectedImage, int32_t indent) {
    const WideText zeroEnded(text);
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
    // -1 places the new item after the existing ones.
    item.iItem = -1;
    item.pszText = const_cast<wchar_t*>(Win(zeroEnded));
    item.cchTextMax = 4;
    item.iImage = image;
    item.iSelectedImage = selectedImage;
    item.iIndent = indent;
    return static_cast<int32_t>(SendMessageW(control, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void ClearCombo(HWND control) {
    // The count is read once. Every call deletes item 0, and the rest move up, so count calls
    // leave the box empty.
    const auto count = static_cast<int32_t>(SendMessageW(control, CB_GETCOUNT, 0, 0));
    for (int32_t i = 0; i < count; ++i) SendMessageW(control, CB_DELETESTRING, 0, 0);
}

int32_t InsertListItem(HWND control, int32_t index, WideView text, int32_t image) {
    const WideText zeroEnded(text);
    // Sub-item 0 is the row's first cell, the one that carries the row's own image.
    LVITEMW item = ListItem(index, 0, zeroEnded, image);
    return static_cast<int32_t>(SendMessageW(control, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

bool SetListSubItem(HWND control, int32_t index, int32_t subIndex, WideView text, int32_t image) {
    const WideText zeroEnded(text);
    LVITEMW item = ListItem(index, subIndex, zeroEnded, image);
    // LVM_SETITEMW returns nonzero on success, so false means the row or cell was not there.
    return SendMessageW(control, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)) != 0;
}

void AttachImageListToCombo(HWND combo) {
    if (ImageList1 != nullptr)
        SendMessageW(combo, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(ImageList1));
}

void PrepareReportList(HWND list, std::initializer_list<const wchar_t*> columnTitles) {
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_FLATSB);
    // The small-icon slot is the one report rows and cells draw from.
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(ImageList1));
    int subItem = 0;
    for (const wchar_t* title : columnTitles) {
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = 100;
        column.pszText = const_cast<wchar_t*>(title);
        // Each title's position is both its sub-item and its insert position: {"ID", "Name"} gives
        // columns 0 and 1.
        column.iSubItem = subItem;
        SendMessageW(list, LVM_INSERTCOLUMNW, subItem, reinterpret_cast<LPARAM>(&column));
        ++subItem;
    }
}

}  // namespace kalmo::ui
