#pragma once
// What a save dialog's answer becomes, without the toolkit. The GTK save dialog returns the
// name as the user typed it: it adds no extension, whatever filter is selected, and a name
// typed as a folder ("…/") or as an extension alone (".png") comes back as it is. The program
// writes by the extension (pictures, parts lists), so it gives a bare name the extension of
// the selected filter and refuses a name that cannot be a file.
#include <string>
#include <string_view>

// The extension of filter `index` of a toolkit wildcard ("PNG (.png)|*.png|JPEG (.jpeg)|*.jpeg"
// gives "jpeg" for 1): the text after "*." of the filter's first pattern. Empty for an index
// outside the list and for a pattern without a fixed extension ("*", "*.*", "*.x?").
std::string wildcard_extension(std::string_view wildcard, int index);

struct t_save_choice {
    // False when the returned path names no file to write: empty, a folder (it ends in a
    // separator or is an existing folder) or a name that is an extension alone (".png").
    bool accepted = false;
    // The file to write: the returned path, with "." and the filter's extension when its name
    // has no extension of its own ("plan" and "plan." give "plan.png"; an extension the user
    // typed is kept, whatever it is). After
    // a refusal, the returned path as it came, for the message.
    std::string path;
    // Whether the extension was added here: the dialog asked about replacing the name as typed,
    // not this one, so the caller asks when this one exists.
    bool extension_added = false;
};

// The file a save dialog's answer names: `returned_path` as the toolkit returned it (GetPath()),
// `extension` that of the filter selected when the user confirmed (wildcard_extension; empty
// adds nothing).
t_save_choice save_choice(const std::string& returned_path, std::string_view extension);
