/* The disc's start program: opens the built site's page named on its command line
   (relative to the folder this program lies in; "index.html" when none is given)
   with the program Windows associates with web pages. Only a web page inside the
   disc's folder is opened, so the command line cannot start anything else. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>
#include <wchar.h>

#define PATH_CHARS 32768

static int is_page(const wchar_t* name)
{
    size_t n = wcslen(name);
    return (n > 4 && _wcsicmp(name + n - 4, L".htm") == 0) || (n > 5 && _wcsicmp(name + n - 5, L".html") == 0);
}

static int stays_inside(const wchar_t* rel)
{
    const wchar_t* p = rel;
    if (rel[0] == L'\\' || rel[0] == L'/' || wcschr(rel, L':'))
        return 0;
    while (*p) {
        const wchar_t* end = p;
        while (*end && *end != L'\\' && *end != L'/')
            ++end;
        if (end - p == 2 && p[0] == L'.' && p[1] == L'.')
            return 0;
        p = *end ? end + 1 : end;
    }
    return 1;
}

static void complain(const wchar_t* what, const wchar_t* path)
{
    static wchar_t text[PATH_CHARS + 128];
    _snwprintf(text, sizeof text / sizeof text[0] - 1, L"%ls\r\n\r\n%ls", what, path);
    text[sizeof text / sizeof text[0] - 1] = 0;
    MessageBoxW(NULL, text, L"AutoRun", MB_OK | MB_ICONEXCLAMATION);
}

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrev, PWSTR pCmdLine, int nShow)
{
    static wchar_t folder[PATH_CHARS], page[PATH_CHARS], target[PATH_CHARS];
    wchar_t* cut;
    size_t n;
    (void)hInstance;
    (void)hPrev;
    (void)nShow;

    n = GetModuleFileNameW(NULL, folder, PATH_CHARS);
    if (n == 0 || n >= PATH_CHARS)
        return 1;
    cut = wcsrchr(folder, L'\\');
    if (!cut)
        return 1;
    cut[1] = 0;

    /* The argument, without surrounding blanks and quotes. */
    while (*pCmdLine == L' ' || *pCmdLine == L'\t' || *pCmdLine == L'"')
        ++pCmdLine;
    wcsncpy(page, pCmdLine, PATH_CHARS - 1);
    page[PATH_CHARS - 1] = 0;
    n = wcslen(page);
    while (n > 0 && (page[n - 1] == L' ' || page[n - 1] == L'\t' || page[n - 1] == L'"'))
        page[--n] = 0;
    if (n == 0)
        wcscpy(page, L"index.html");

    if (!is_page(page) || !stays_inside(page)) {
        complain(L"AutoRun opens only a web page of this disc:", page);
        return 2;
    }
    if (wcslen(folder) + wcslen(page) >= PATH_CHARS)
        return 1;
    wcscpy(target, folder);
    wcscat(target, page);
    for (cut = target; *cut; ++cut)
        if (*cut == L'/')
            *cut = L'\\';
    if (GetFileAttributesW(target) == INVALID_FILE_ATTRIBUTES) {
        complain(L"The start page was not found:", target);
        return 3;
    }
    if ((INT_PTR)ShellExecuteW(NULL, L"open", target, NULL, folder, SW_SHOWNORMAL) <= 32) {
        complain(L"The start page could not be opened:", target);
        return 4;
    }
    return 0;
}
