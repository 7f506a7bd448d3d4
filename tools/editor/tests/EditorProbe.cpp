// Makes one save or one Cancel of the text editor, for the kill tests to cut off:
//   editor_file_probe save <file> <file holding the memo text>
//   editor_file_probe cancel <file>
// Exits 0 when it is made.
#include <string>

#include "TextEditor.h"
#include "TextFile.h"

int main(int argc, char** argv) {
  if (argc < 3) return 3;
  const std::string mode = argv[1];
  if (mode == "save" && argc == 4) {
    std::string text;
    if (!platform::ReadBytes(argv[3], text)) return 3;
    return editor::SaveMemoFile(argv[2], text, editor::TextEncoding::Utf8) == editor::SaveStatus::Saved ? 0 : 2;
  }
  if (mode == "cancel" && argc == 3) return editor::UndoLastSave(argv[2]) == editor::UndoStatus::Restored ? 0 : 2;
  return 3;
}
