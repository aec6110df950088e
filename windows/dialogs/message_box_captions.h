#pragma once
// Every message box of the program shows its caption in its title bar.
//
// The GTK message box of the toolkit sets its title only when the caption differs from the
// toolkit's own default caption, the English "Message", which this program uses as a caption
// of its own (the grids' checks, the update check): such a box would open with an empty title
// bar. Installed once by the application, a modal-dialog hook gives every message box the
// title of its caption as soon as its native window exists. The same hook keeps every box's text
// within the screen (message_box_text, windows/dialogs/state/message_box_text.h): a value quoted
// without a blank in it would otherwise make the box as wide as the value.
//
// GUI thread only. Installing twice keeps one hook; removing is safe when none is installed.
void install_message_box_captions();
void remove_message_box_captions();
