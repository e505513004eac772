/*
 * Runs the tool's four modal dialogs (translate, comment, find key and about) from the program's
 * own resources. Each public Run function hands a parameter pointer through DialogBoxParamA to
 * WM_INITDIALOG. The translate and find-key procedures keep that pointer in DWLP_USER and write
 * their results through it when OK is pressed. Their callers pass a copy, so Cancel leaves the
 * caller's values untouched. Every procedure is wrapped in Guarded, so an exception ends its
 * dialog as if it were cancelled.
 */
#include "langtool/ui/translation_dialogs.h"

#include "langtool/res/langtool_resource.h"
#include "ui_common/dialog_position.h"

namespace {

std::string ItemText(HWND dialog, int item)
{
    // The buffer is one longer than the reported length to make room for the terminating zero. For
    // an empty control the length is 0 and the result is "".
    const int length = GetWindowTextLengthA(GetDlgItem(dialog, item));
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    GetDlgItemTextA(dialog, item, text.data(), length + 1);
    // The string is trimmed to where the zero landed, because the copied text can be shorter than
    // the length reported.
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

template <typename Parameter> Parameter* ParameterOf(HWND dialog)
{
    // Reads the pointer that WM_INITDIALOG stored, so it is only valid for messages that arrive
    // after that.
    return reinterpret_cast<Parameter*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// A dialog procedure that catches what its handler throws: nothing may unwind into USER32. The dialog then
// ends as if cancelled.
template <INT_PTR (*Handler)(HWND, UINT, WPARAM, LPARAM)>
INT_PTR CALLBACK Guarded(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        return Handler(dialog, message, wParam, lParam);
    } catch (...) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
}

// OK runs `accept` and ends the dialog with IDOK, Cancel ends it with IDCANCEL; TRUE when it was either.
template <typename Accept> INT_PTR EndOnOkOrCancel(HWND dialog, WPARAM wParam, Accept accept)
{
    const int command = LOWORD(wParam);
    // FALSE hands every other command, such as radio clicks or edit notifications, to the dialog
    // manager's default handling.
    if (command != IDOK && command != IDCANCEL)
        return FALSE;
    if (command == IDOK)
        accept();
    EndDialog(dialog, command);
    return TRUE;
}

// The row is only read, to show its key and reference text; `text` points at the caller's working
// copy, which is written on OK.
struct Translating {
    const TranslationRow* row;
    std::string* text;
};

INT_PTR TranslatingMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        const Translating& translating = *reinterpret_cast<Translating*>(lParam);
        SetDlgItemTextA(dialog, IDC_TRANSLATE_KEY, translating.row->key.c_str());
        SetDlgItemTextA(dialog, IDC_TRANSLATE_ORIGINAL, translating.row->reference.c_str());
        // Typing is limited to TranslationTypedLimit characters, which the tests read back as 512.
        SendDlgItemMessageA(dialog, IDC_TRANSLATE_TEXT, EM_LIMITTEXT, TranslationTypedLimit, 0);
        SetDlgItemTextA(dialog, IDC_TRANSLATE_TEXT, translating.text->c_str());
        CentreOnOwner(dialog);
        // The translation has the focus, all of it selected, ready to be typed over.
        SetFocus(GetDlgItem(dialog, IDC_TRANSLATE_TEXT));
        SendDlgItemMessageA(dialog, IDC_TRANSLATE_TEXT, EM_SETSEL, 0, -1);
        // FALSE keeps the focus set just above. TRUE would let the dialog manager move it to the
        // first control.
        return FALSE;
    }
    case WM_COMMAND:
        return EndOnOkOrCancel(dialog, wParam, [dialog] {
            *ParameterOf<Translating>(dialog)->text = ItemText(dialog, IDC_TRANSLATE_TEXT).substr(0, TranslatedTextLimit);
        });
    default:
        return FALSE;
    }
}

INT_PTR CommentMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // lParam is the caller's comment string. It is read only here and not stored, since the
        // dialog gives nothing back.
        SetDlgItemTextA(dialog, IDC_COMMENT_TEXT, reinterpret_cast<const std::string*>(lParam)->c_str());
        CentreOnOwner(dialog);
        SetFocus(GetDlgItem(dialog, IDOK));
        return FALSE;
    case WM_COMMAND:
        return EndOnOkOrCancel(dialog, wParam, [] {});
    default:
        return FALSE;
    }
}

INT_PTR FindKeyMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        const FindKeySettings& settings = *reinterpret_cast<FindKeySettings*>(lParam);
        // As in the translate dialog, text set by message can pass this limit, so OK cuts it
        // again.
        SendDlgItemMessageA(dialog, IDC_FINDKEY_TEXT, EM_LIMITTEXT, FindKeyTextLimit, 0);
        SetDlgItemTextA(dialog, IDC_FINDKEY_TEXT, settings.text.c_str());
        CheckRadioButton(dialog, IDC_FINDKEY_EXACT, IDC_FINDKEY_STARTSWITH,
                         settings.startsWith ? IDC_FINDKEY_STARTSWITH : IDC_FINDKEY_EXACT);
        CheckDlgButton(dialog, IDC_FINDKEY_FROMTOP, settings.fromTop ? BST_CHECKED : BST_UNCHECKED);
        CentreOnOwner(dialog);
        SetFocus(GetDlgItem(dialog, IDC_FINDKEY_TEXT));
        SendDlgItemMessageA(dialog, IDC_FINDKEY_TEXT, EM_SETSEL, 0, -1);
        return FALSE;
    }
    case WM_COMMAND:
        return EndOnOkOrCancel(dialog, wParam, [dialog] {
            FindKeySettings& settings = *ParameterOf<FindKeySettings>(dialog);
            settings.text = ItemText(dialog, IDC_FINDKEY_TEXT).substr(0, FindKeyTextLimit);
            // The two radio buttons form one group, so an unchecked "starts with" means an exact
            // match.
            settings.startsWith = IsDlgButtonChecked(dialog, IDC_FINDKEY_STARTSWITH) == BST_CHECKED;
            settings.fromTop = IsDlgButtonChecked(dialog, IDC_FINDKEY_FROMTOP) == BST_CHECKED;
        });
    default:
        return FALSE;
    }
}

INT_PTR AboutMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        CentreOnOwner(dialog);
        // TRUE lets the dialog manager give the focus to its default control.
        return TRUE;
    case WM_COMMAND:
        return EndOnOkOrCancel(dialog, wParam, [] {});
    default:
        return FALSE;
    }
}

INT_PTR Run(HWND owner, int resource, DLGPROC procedure, const void* parameter)
{
    // The parameter comes back in each procedure as a typed pointer, so every call must pair the
    // resource with the procedure that expects that parameter's type.
    return DialogBoxParamA(TranslationToolInstance(), MAKEINTRESOURCEA(resource), owner, procedure,
                           reinterpret_cast<LPARAM>(parameter));
}

} // namespace

HINSTANCE TranslationToolInstance()
{
    // The module of the running program: the dialog templates must be linked into the executable.
    return GetModuleHandleA(nullptr);
}

bool RunTranslateDialog(HWND owner, const TranslationRow& row, std::string& text)
{
    // The dialog works on a copy, so a cancel or a thrown exception leaves `text` as it was.
    std::string typed = text;
    Translating translating {&row, &typed};
    if (Run(owner, IDD_TRANSLATE, Guarded<TranslatingMessage>, &translating) != IDOK)
        return false;
    text = typed;
    return true;
}

void RunCommentDialog(HWND owner, const std::string& comment)
{
    // The result is ignored, because the comment dialog has nothing to return.
    Run(owner, IDD_COMMENT, Guarded<CommentMessage>, &comment);
}

bool RunFindKeyDialog(HWND owner, FindKeySettings& settings)
{
    // Same copy-then-commit order as the translate dialog: `settings` changes only on OK.
    FindKeySettings chosen = settings;
    if (Run(owner, IDD_FINDKEY, Guarded<FindKeyMessage>, &chosen) != IDOK)
        return false;
    settings = chosen;
    return true;
}

void RunAboutDialog(HWND owner)
{
    // No parameter is passed; AboutMessage never reads lParam.
    Run(owner, IDD_ABOUTBOX, Guarded<AboutMessage>, nullptr);
}
