#pragma once
// Values of a quote file as the screens show them: stored forms that other readers rely
// on stay as they are in the file, and only their display is brought to the program's
// own forms.
#include <string>
#include <string_view>

#include "platform/formatsettings.h"

namespace vx::mainwindow {

// The alias as the adviser knows it. An imported quote stores its whole path as its
// alias; that shows as the file's name without folder and extension.
std::string ShownAlias(std::string_view storedAlias);

// A life's name as the quote file's tags hold it, "first surname (yyyy/mm/dd)", with the
// date in brackets written in the program's short date form; other names unchanged.
std::string ShownLifeName(std::string_view taggedName, const TFormatSettings& fs);

}  // namespace vx::mainwindow
