// Our own theming: the theme's colours answer WM_CTLCOLOR*, its font is the first of its list
// that the system has.
#include "ui/win32/theme_painting.h"

#include <string_view>

#include "platform/win32/wide_text.h"
#include "ui/layout/window_layout.h"
#include "ui/win32/dpi_scaling.h"

namespace routerdesk::win32 {
namespace {

// Strips spaces only, not tabs, from both ends; an empty or all-space text gives an empty string,
// for example L"  ab " becomes L"ab".
std::wstring trimmed(std::wstring_view text) {
    const std::size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring_view::npos) {
        return {};
    }
    return std::wstring(text.substr(first, text.find_last_not_of(L' ') - first + 1));
}

// Called by EnumFontFamiliesExW for each matching face. Any call means the face exists, so it sets
// the flag and returns 0, which stops the enumeration at the first match.
int CALLBACK noteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

// An empty name, or one too long to fit lfFaceName with its terminator, counts as not installed
// rather than being cut to some other face's name.
bool fontInstalled(const std::wstring& face) {
    if (face.empty() || face.size() >= LF_FACESIZE) {
        return false;
    }
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    // copy writes no terminator. The zero-initialised query supplies it, since the size check left
    // at least one zero character.
    face.copy(query.lfFaceName, face.size());
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &query, noteFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// The first face of a comma-separated list that is installed; empty when none is.
std::wstring firstInstalledFace(std::string_view listUtf8) {
    const std::wstring list = utf8ToWide(listUtf8);
    std::size_t start = 0;
    // The test is <= so that a text after the last comma is still tried. "a,,b" tries "a", "",
    // "b", and an empty list tries one empty face; fontInstalled rejects the empty ones.
    while (start <= list.size()) {
        const std::size_t comma = list.find(L',', start);
        const std::wstring face = trimmed(std::wstring_view(list).substr(
            start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (fontInstalled(face)) {
            return face;
        }
        if (comma == std::wstring::npos) {
            break;
        }
        start = comma + 1;
    }
    return {};
}

FontHandle makeFont(const std::wstring& face, int pixels, int weight, BYTE charset, UINT dpi) {
    LOGFONTW font{};
    font.lfHeight = -scaled(pixels, dpi);  // negative: the character height, not the cell's
    font.lfWeight = weight;
    font.lfCharSet = charset;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = CLEARTYPE_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // Cut to LF_FACESIZE-1 characters so that the zeroed last slot stays the terminator.
    face.substr(0, LF_FACESIZE - 1).copy(font.lfFaceName, LF_FACESIZE - 1);
    return FontHandle(CreateFontIndirectW(&font));
}

}  // namespace

// The theme is kept by pointer, not copied, so it must outlive this painting. uiFace_ is empty
// when none of the listed faces is installed, and makeUiFont then falls back.
void ThemePainting::apply(const Theme& theme) {
    theme_ = &theme;
    uiFace_ = firstInstalledFace(theme.uiFontUtf8);
    windowBrush_.reset(CreateSolidBrush(theme.windowBackground));
    editBrush_.reset(CreateSolidBrush(theme.editBackground));
}

HBRUSH ThemePainting::windowBrush() const {
    return windowBrush_ ? windowBrush_.get() : GetSysColorBrush(COLOR_BTNFACE);
}

HBRUSH ThemePainting::paintStatic(HDC dc, COLORREF text) const {
    SetTextColor(dc, text);
    // The text background matches the brush returned below, so the cells behind the text blend
    // into the painted face.
    SetBkColor(dc, theme_ != nullptr ? theme_->windowBackground : GetSysColor(COLOR_BTNFACE));
    return windowBrush();
}

HBRUSH ThemePainting::paintEdit(HDC dc, COLORREF text) const {
    SetTextColor(dc, text);
    SetBkColor(dc, theme_ != nullptr ? theme_->editBackground : GetSysColor(COLOR_WINDOW));
    return editBrush_ ? editBrush_.get() : GetSysColorBrush(COLOR_WINDOW);
}

COLORREF ThemePainting::groupBoxText() const {
    return theme_ != nullptr ? theme_->groupBoxText : GetSysColor(COLOR_WINDOWTEXT);
}

// Tried in order: the theme's installed face at its pixel size, then the system's message font at
// this DPI, then MS Shell Dlg 2 at 11 pixels.
FontHandle ThemePainting::makeUiFont(UINT dpi) const {
    if (theme_ != nullptr && !uiFace_.empty()) {
        return makeFont(uiFace_, theme_->uiFontPixels, FW_NORMAL, DEFAULT_CHARSET, dpi);
    }
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
        return FontHandle(CreateFontIndirectW(&metrics.lfMessageFont));
    }
    return makeFont(L"MS Shell Dlg 2", 11, FW_NORMAL, DEFAULT_CHARSET, dpi);
}

// GB2312_CHARSET because the face name comes from GBK text.
FontHandle makeStatusFont(UINT dpi) {
    return makeFont(gbkToWide(layout::kStatusFontFace), layout::kStatusFontHeight,
                    layout::kStatusFontWeight, GB2312_CHARSET, dpi);
}

}  // namespace routerdesk::win32
