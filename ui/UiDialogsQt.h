#pragma once

// Qt's message boxes and file dialogs as the front end of UiDialogs: the
// program installs them at start-up, before its first window, together with
// the placement of every dialog over its window (claCentrovanieDialogov).
namespace UiDialogsQt {
void install();
}
