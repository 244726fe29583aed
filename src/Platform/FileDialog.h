// The open/save dialog logic that does not depend on a window system: the
// extension list, the filter pairs and the default extension. The dialog
// itself is shown by zenity or kdialog when one is installed.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct FileFilter {
    std::string displayName;  // "png files", "All files"
    std::string pattern;      // "*.png", "*.*"
};

// "png|jpg" -> {"png", "jpg"}; empty pieces are dropped.
std::vector<std::string> SplitExtensions(const std::string& extensions);

// One pair per extension, then "All files" / "*.*".
std::vector<FileFilter> BuildFileFilters(const std::vector<std::string>& extensions);

// A save path whose file name (after the last separator) has no '.' gets
// "." and the first extension appended.
std::string ApplyDefaultExtension(const std::string& path, const std::vector<std::string>& extensions);

// Shows the dialog with an external helper; null when cancelled or when no
// helper is installed (then with a log line).
std::optional<std::string> ShowFileDialog(bool save, const std::string& extensions);
