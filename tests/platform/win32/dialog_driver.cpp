// Reads and drives another program's dialog (the installer's pages, its message
// boxes) as Windows programs see it, for the installer tests under Wine: there
// the page's controls are no X windows of their own that xdotool could read.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

//   wimbo-dialog SECONDS MARKER [ACTION...]
// Waits up to SECONDS for a visible top-level window holding a visible control
// whose text is MARKER (the & of keyboard shortcuts left out), then does the
// actions in order on that window's controls:
//   print         prints "CLASS: TEXT" for every visible control
//   edit=TEXT     puts TEXT into its first edit box
//   check=TEXT    clicks the radio button or check box TEXT on
//   uncheck=TEXT  unchecks the check box TEXT
//   click=TEXT    presses the button TEXT (posted: the press may open a modal box)
//   gone          waits up to SECONDS for the window to close
// Exits 0 when all is done, 1 when the window or a control is not there.

struct Search {
    const wchar_t* text;   // the control's text wanted, & left out
    const wchar_t* kind;   // its class, or nullptr for any
    HWND found;
};

static void control_text(HWND w, wchar_t* out, int size) {
    DWORD_PTR length = 0;
    out[0] = 0;
    // WM_GETTEXT, not GetWindowText: that one does not ask another process's edit box.
    if (!SendMessageTimeoutW(w, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(out),
                             SMTO_ABORTIFHUNG, 2000, &length))
        out[0] = 0;
    out[size - 1] = 0;
}

static void without_ampersands(wchar_t* text) {
    wchar_t* to = text;
    for (const wchar_t* from = text; *from; from++)
        if (*from != L'&') *to++ = *from;
    *to = 0;
}

static BOOL CALLBACK match_control(HWND w, LPARAM data) {
    Search* search = reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(w)) return TRUE;
    wchar_t kind[64];
    GetClassNameW(w, kind, 64);
    if (search->kind && _wcsicmp(kind, search->kind) != 0) return TRUE;
    wchar_t text[1024];
    control_text(w, text, 1024);
    without_ampersands(text);
    if (search->text && wcscmp(text, search->text) != 0) return TRUE;
    search->found = w;
    return FALSE;
}

// The visible control of window top with this text (any when nullptr) and class.
static HWND find_control(HWND top, const wchar_t* text, const wchar_t* kind) {
    Search search = {text, kind, nullptr};
    EnumChildWindows(top, match_control, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct TopSearch {
    const wchar_t* marker;
    HWND found;
};

static BOOL CALLBACK match_top(HWND w, LPARAM data) {
    TopSearch* search = reinterpret_cast<TopSearch*>(data);
    if (!IsWindowVisible(w) || !find_control(w, search->marker, nullptr)) return TRUE;
    search->found = w;
    return FALSE;
}

static BOOL CALLBACK print_control(HWND w, LPARAM) {
    if (!IsWindowVisible(w)) return TRUE;
    wchar_t kind[64], text[1024];
    GetClassNameW(w, kind, 64);
    control_text(w, text, 1024);
    printf("%ls: %ls\n", kind, text);
    return TRUE;
}

static bool closes(HWND top, int seconds) {
    for (int i = 0; i < seconds * 10; i++) {
        if (!IsWindow(top) || !IsWindowVisible(top)) return true;
        Sleep(100);
    }
    return false;
}

static bool act(HWND top, const wchar_t* action, int seconds) {
    if (wcscmp(action, L"print") == 0) {
        EnumChildWindows(top, print_control, 0);
        return true;
    }
    if (wcscmp(action, L"gone") == 0) return closes(top, seconds);
    const wchar_t* equals = wcschr(action, L'=');
    if (!equals) return false;
    const wchar_t* value = equals + 1;
    if (wcsncmp(action, L"edit=", 5) == 0) {
        HWND edit = find_control(top, nullptr, L"Edit");
        DWORD_PTR ignored;
        return edit && SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value), SMTO_ABORTIFHUNG,
                                           2000, &ignored);
    }
    HWND control = find_control(top, value, L"Button");
    if (!control) return false;
    if (wcsncmp(action, L"check=", 6) == 0) {
        DWORD_PTR ignored;
        return SendMessageTimeoutW(control, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
    }
    if (wcsncmp(action, L"uncheck=", 8) == 0) {
        DWORD_PTR ignored;
        return SendMessageTimeoutW(control, BM_SETCHECK, BST_UNCHECKED, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
    }
    if (wcsncmp(action, L"click=", 6) == 0) {
        const WPARAM command = MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED);
        return PostMessageW(GetParent(control), WM_COMMAND, command, reinterpret_cast<LPARAM>(control));
    }
    return false;
}

static wchar_t* wide(const char* text) {
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    wchar_t* out = static_cast<wchar_t*>(calloc(static_cast<size_t>(size > 0 ? size : 1), sizeof(wchar_t)));
    if (out && size > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, out, size);
    return out;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        printf("usage: wimbo-dialog SECONDS MARKER [print | edit=TEXT | check=TEXT | uncheck=TEXT | click=TEXT | gone]...\n");
        return 1;
    }
    const int seconds = atoi(argv[1]);
    TopSearch search = {wide(argv[2]), nullptr};
    for (int i = 0; i < seconds * 10 && !search.found; i++) {
        EnumWindows(match_top, reinterpret_cast<LPARAM>(&search));
        if (!search.found) Sleep(100);
    }
    if (!search.found) {
        printf("no window holds \"%s\"\n", argv[2]);
        return 1;
    }
    for (int i = 3; i < argc; i++)
        if (!act(search.found, wide(argv[i]), seconds)) {
            printf("could not %s\n", argv[i]);
            return 1;
        }
    return 0;
}
