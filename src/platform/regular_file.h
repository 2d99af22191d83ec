#pragma once
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace zelkov {

// Why a file of type `mode` (st_mode) is no regular file, in words for a
// message ("名前付きパイプ", "キャラクタデバイス", ...); nothing for a
// regular file.
std::optional<std::string> NonRegularKind(mode_t mode);

// Reads a whole regular file of at most `max_bytes`. A FIFO, device or socket
// is refused without waiting for it (it is opened non-blocking and looked at
// before any read), and so is a larger file, before anything is allocated.
// Throws UserError "<path>: <reason>".
std::string ReadRegularFile(const std::string& path, std::size_t max_bytes);

}  // namespace zelkov
