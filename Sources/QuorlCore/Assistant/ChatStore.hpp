#pragma once
// Chat transcripts in the data folder: the current chat, root/assistant/
// chat.org or chat.md, shared by every Mac, and the chats shelved into
// root/assistant/history/, one file each, named by the moment of shelving.

#include <filesystem>
#include <optional>
#include <vector>

#include "QuorlCore/Assistant/ChatFile.hpp"
#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Platform/Instant.hpp"

namespace quorl {

/// root/"assistant"/"chat.<extension of the store's format>". Does not look at the disk.
std::filesystem::path chatURL(const Store& store);

/// The current chat: the first of chat.<format's extension> and chat.<other
/// extension> that is there and reads (bytes that are not UTF-8 read as
/// U+FFFD; any text reads as a chat); a chat without turns when neither is
/// there, or only as a placeholder, whose download is then requested.
/// Throws `UnreadableCopy` when a copy that is there could not be read
/// (before the one read, or with none read): `Kind::unreadable` for an error
/// of the file (EIO, EACCES, a file past 64 MiB; `code()` says which),
/// `Kind::notReadNow` for a reason of the process (out of descriptors or
/// memory). The chat shown then would be older or empty, and writing it
/// back would replace the turns it did not show.
ChatFile readChat(const Store& store);

/// Writes `chat` as the current chat in the store's format, whole and
/// atomically after creating the chat folder, then removes the copy in the
/// other format, ignoring a failed removal. Before anything is read or
/// written it throws `ChatFile::UnwritablePath` for a read path the file
/// could not hold (`ChatFile::requireWritable`), and `FileError` with
/// `std::errc::file_too_large` for a file past the 64 MiB that `readChat`
/// reads. A chat file that cannot be read
/// is set aside first (see `FileCopies`), never replaced or removed. Throws
/// `UnreadableCopy` when a chat file is still only a placeholder (its
/// download is requested; keep the chat and write it again once it is
/// there), could not be read for a reason of the process (the same), or an
/// unreadable one cannot be set aside, and `FileError` when the
/// folder cannot be created or the file written; the chat files are then
/// unchanged. Throws `LinkInDataFolder`, having changed nothing, when the
/// chat folder or a chat file is a symbolic link inside the data folder.
void writeChat(const Store& store, const ChatFile& chat);

/// Moves the current chat into the history folder as a file named by `at`
/// ("yyyy-MM-dd HHmmss" in the store's calendar, the current one when it has
/// none) in the store's format, then removes both current chat files,
/// ignoring failed removals; a chat file that could not be read is set aside
/// instead (throwing `UnreadableCopy`, with nothing changed, when it cannot
/// be or could not be read for a reason of the process). A chat shelved in a
/// second that already has a shelved chat gets the name with "_02", "_03" ...
/// added, so no chat is replaced. Returns the shelved file, or none when there was no chat with
/// turns (nothing is created then). Throws `FileError` when the folder
/// cannot be created or the file written (nothing is removed then, and a
/// chat file set aside is back under its name), and `LinkInDataFolder`,
/// having changed nothing, when the chat folder, the history folder, a chat
/// file or the shelved file's name is a symbolic link inside the data folder.
std::optional<std::filesystem::path> shelveChat(const Store& store, Instant at);

/// The shelved chats (".org" and ".md" files of the history folder), newest
/// first by file name. A folder that cannot be listed gives none. Never throws.
std::vector<std::filesystem::path> chatHistory(const Store& store);

}  // namespace quorl
