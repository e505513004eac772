// The translation tool: a window that edits a language file against the program's reference file.
#include "langtool/ui/translation_window.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show)
{
    return RunTranslationTool(show);
}
