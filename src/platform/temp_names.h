#pragma once
#include <string>

namespace zelkov {

// The names of the temporary files an AtomicFile gives a name to, and the
// clean-up of those a killed process left behind.
//
// A name is hidden and short, whatever the target's own name:
//   .zk.<pid>.<pid namespace>.<host>.<8 random letters and digits>.tmp
// The pid namespace is the number of /proc/self/ns/pid ("0" when it cannot be
// read); the host is the node name with every byte other than A-Z, a-z, 0-9
// and "-" written as "_" and two upper-case hex digits, so that it holds no
// "." and two hosts never share a part.

// A new temporary path in `folder` for this process (no file is made).
std::string TemporaryPath(const std::string& folder);

// Removes from `folder` the files named as above by processes that are gone:
// of this host and pid namespace, of a pid no process holds any more. A name
// of a live process (this one included), of another host or namespace, or
// not quite of this form is left alone, and so is everything when this
// process's namespace cannot be read. Errors are ignored: the files are only
// clutter, and the write that calls this reports its own.
void RemoveLeftTemporaries(const std::string& folder);

}  // namespace zelkov
