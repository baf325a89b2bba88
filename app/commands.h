// commands.h: the command, control and resource identifiers of the window, and the command
// tables through which a command identifier reaches the handler of the first target that has one.
// Targets are offered a command in the order view, document, main frame, application.
#pragma once
#include <cstddef>

// Commands.
enum : int {
    ID_SEPARATOR = 0,            // the status bar's message pane
    ID_SHOW_CORRECTED = 32772,   // switch the corrected-grammar pane on and off
    ID_CHECK_GRAMMAR = 32773,    // check the input grammar
    ID_ANALYSIS_TEXTBOOK = 32774,   // the textbook analysis window
    ID_ANALYSIS_SENTENCE = 32775,   // the sentence window
    ID_ANALYSIS_LR = 32776,         // the LR analysis window
    ID_ANALYSIS_TRANSFORM = 32777,  // the transformations window
    ID_ANALYSIS_EPSILON = 32778,    // the empty word's name for the analysis windows
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_INDICATOR_CAPS = 59137,
    ID_INDICATOR_NUM = 59138,
    ID_INDICATOR_SCRL = 59139,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// Controls, dialogs and resource sets.
enum : int {
    IDOK = 1,
    IDD_ABOUTBOX = 100,
    IDD_QEL_FORM = 101,
    IDR_MAINFRAME = 128,      // menu, toolbar, accelerators, main icon, document string
    IDR_QELTYPE = 129,        // the document type's icon
    IDB_ABOUT = 135,          // the About picture
    IDC_EDIT_INPUT = 1000,
    IDC_EDIT_CORRECTED = 1001,
    IDC_EDIT_SETS = 1002,
};

// Something that handles commands: a view, a document, a frame or the application.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // Runs the handler for `id` and returns true, or returns false to pass the command on.
    virtual bool onCmdMsg(int id) = 0;
    // 1 or 0 when the target decides whether the command's button is pressed, else -1.
    virtual int commandCheck(int /*id*/) const { return -1; }
};

// One line of a target's command table.
template <class T>
struct CommandEntry {
    int id;                // command identifier
    void (T::*handler)();  // member that carries the command out
};

// Calls the handler that `table` gives for `id`; false when the table has none.
template <class T, std::size_t N>
bool dispatchCommand(T *target, const CommandEntry<T> (&table)[N], int id)
{
    for (const CommandEntry<T> &entry : table) {
        if (entry.id == id) {
            (target->*entry.handler)();
            return true;
        }
    }
    return false;
}
