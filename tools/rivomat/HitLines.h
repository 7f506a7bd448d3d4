#pragma once
#include <cstddef>
#include <functional>
#include <string>

// "Find in Files" inside one file: its lines (ended by CR or LF) are read
// without their control bytes, UTF-8 when the rest is valid UTF-8 and
// Windows-1252 otherwise, and a line holds the search text when its
// LowerCaseNordic does. Most files hold no such line: the bytes are first
// sieved for the word in either encoding, in either case, and only the lines
// the sieve lets through are built and decoded.
namespace rivomat {

class HitLineFinder {
 public:
  using Hit = std::function<void(const std::string& line)>;

  // search: the search text as typed (UTF-8); an empty one finds nothing.
  explicit HitLineFinder(const std::string& search);

  // The file's next bytes; hit gets each line found, decoded, in file order.
  void Feed(const char* data, std::size_t n, const Hit& hit);
  // The end of the file: a last line without its line end is tested too.
  void Finish(const Hit& hit);

  // One line's bytes (no CR or LF in them) tested the long way: the rule
  // itself, which the sieve only spares work to.
  bool LineHolds(const char* begin, const char* end, std::string& text) const;
  // Whether the sieve may pass the bytes over: false when no line in them
  // can hold the word; true only hints that one may.
  bool MayHold(const char* begin, const char* end) const;

 private:
  // The word's bytes in one encoding, folded, and the bytes a scan looks for.
  struct Pattern {
    std::string folded;
    std::size_t anchor = 0;      // the position in folded least common in text
    unsigned char a = 0, b = 0;  // the raw bytes that fold to folded[anchor]
    // A second byte at a fixed distance from the anchor, where no dropped
    // byte can come between: the word's end farthest from the anchor.
    std::ptrdiff_t delta = 0;    // 0: none
    unsigned char pa = 0, pb = 0;
    // The position of the first anchor byte in [from, end) whose
    // surroundings fold to the word, skipping dropped bytes, within one line
    // that starts no earlier than begin; end when there is none. plain: no
    // byte in [begin, end) is dropped.
    const char* Next(const char* begin, const char* from, const char* end, bool plain) const;
    const char* NextPair(const char* begin, const char* from, const char* end) const;
  };
  static Pattern MakePattern(const std::string& bytes);
  // Tests every line of [begin, end) that the sieve lets through; the bytes end with a line.
  void Scan(const char* begin, const char* end, const Hit& hit);

  std::string needle_;  // LowerCaseNordic of the search text
  bool sieve_ = false;   // false: every line is tested the long way
  Pattern utf8_, cp1252_;
  bool twoPatterns_ = false;
  std::string tail_;  // the current line, not yet ended
};

}  // namespace rivomat
