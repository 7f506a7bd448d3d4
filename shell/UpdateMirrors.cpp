// The maker's download mirrors: the one place that names them. Each base
// folder holds the version file and, below "ftp/", the release archive.
// These hosts are placeholders on reserved example domains.
#include "UpdateCheck.h"

namespace shell {

const std::vector<UpdateMirror>& DefaultUpdateMirrors() {
  static const std::vector<UpdateMirror> mirrors = {
      {"Example.org", "https://mirror1.example.org/kaprol3/", "https://mirror1.example.org/kaprol3/news.html",
       "https://mirror1.example.org/kaprol3/index.html", "https://mirror1.example.org/kaprol3/ftp/Kaprol3.zip"},
      {"Example.net", "https://mirror2.example.net/kaprol3/", "https://mirror2.example.net/kaprol3/news.html",
       "https://mirror2.example.net/kaprol3/index.html", "https://mirror2.example.net/kaprol3/ftp/Kaprol3.zip"},
      {"Example.com", "https://www.example.com/kaprol3/", "https://www.example.com/kaprol3/news.html",
       "https://www.example.com/kaprol3/index.html", "https://www.example.com/kaprol3/ftp/Kaprol3.zip"},
  };
  return mirrors;
}

}  // namespace shell
