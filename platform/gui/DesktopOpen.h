#pragma once
// Files and links opened with the desktop's program for them. Every window
// that opens one goes through OpenOrTell, so a file or link that no program
// takes is told the same way everywhere.
#include <functional>
#include <string>

class QUrl;

namespace platform {

using UrlOpener = std::function<bool(const QUrl&)>;

// Opens url with the desktop's program for it; false when none started.
// The desktop's opener runs on without the window waiting for it; when it
// ends with a failure, the failure goes to the OpenOrTell that called.
bool OpenWithDesktop(const QUrl& url);

// Opens url with open (OpenWithDesktop, or a test's fake). When that fails,
// tell gets "No program was found to open " + the file's path (a local file)
// or the link, and the result is false. When the desktop's opener fails
// later, tell gets the same text with its reason, from the event loop.
bool OpenOrTell(const QUrl& url, const UrlOpener& open, const std::function<void(const std::string&)>& tell);
// The same for a local file.
bool OpenFileOrTell(const std::string& file, const UrlOpener& open,
                    const std::function<void(const std::string&)>& tell);

}  // namespace platform
