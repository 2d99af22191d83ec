#pragma once
#include <string>
#include <string_view>

namespace zelkov {

// "<host>-<pid>": this process on this host, for the names of scratch files
// and folders that a later run removes once their process has ended. The
// host is cut to letters, digits and "-" (others become "-"), at most 64.
std::string ProcessTag();

// Whether `tag`, as ProcessTag writes it, names a process of this host that
// no longer exists. A tag of another host, one that cannot be read, or a
// process that exists (or may: no permission to ask) is not.
bool IsTagOfEndedProcess(std::string_view tag);

}  // namespace zelkov
