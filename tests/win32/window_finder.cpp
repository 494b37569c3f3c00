// Looks for the game's window as Windows programs see it, by its class "WimboDash"
// and title "Wimbo Dash", for the window tests under Wine (whose X windows are
// named after the executable instead). Prints "client WIDTH HEIGHT" and exits 0
// when found within the given seconds (default 20), 1 otherwise.
#include <windows.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? atoi(argv[1]) : 20;
    for (int i = 0; i < seconds * 10; i++) {
        HWND w = FindWindowW(L"WimboDash", L"Wimbo Dash");
        RECT client;
        if (w && IsWindowVisible(w) && GetClientRect(w, &client)) {
            printf("client %ld %ld\n", client.right, client.bottom);
            return 0;
        }
        Sleep(100);
    }
    printf("no window of class WimboDash titled Wimbo Dash\n");
    return 1;
}
