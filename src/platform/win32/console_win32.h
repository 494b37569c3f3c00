// A windowed program starts without standard output or error; this gives them
// back so the one-line messages reach whoever started the program.
#pragma once

// Standard output and error that are not redirected already go to the console of
// the parent process when it has one; otherwise they stay where they were.
void attach_parent_console(void);
